// The Secret Service through libsecret's asynchronous calls, each run on a main context of the
// call's own on the caller's thread, with a timer that cancels it: libsecret's synchronous
// calls would wait on D-Bus for as long as the other side takes.
#include <libsecret/secret.h>

#include <string>
#include <utility>

#include "platform/credentials/credential_store.h"

namespace kovarel {
namespace {

const SecretSchema* network_schema() {
    static const SecretSchema schema = {"org.kovarel.Kovarel.Network",
                                        SECRET_SCHEMA_NONE,
                                        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

GHashTable* attributes_of(const CredentialKey& key) {
    return secret_attributes_build(network_schema(), "application", "kovarel", "host",
                                   key.host.c_str(), "user", key.user.c_str(), nullptr);
}

std::string entry_label(const CredentialKey& key) {
    return "Kovarel : " + key.user + "@" + key.host;
}

// Where the result of one asynchronous step lands.
struct PendingStep {
    GAsyncResult* result = nullptr;
};

void on_step_done(GObject*, GAsyncResult* result, gpointer pending) {
    static_cast<PendingStep*>(pending)->result = G_ASYNC_RESULT(g_object_ref(result));
}

gboolean on_deadline(gpointer cancellable) {
    g_cancellable_cancel(G_CANCELLABLE(cancellable));
    return G_SOURCE_REMOVE;
}

// One call's main context, made the thread's default so that libsecret delivers its results
// there, and its cancellation. Each step gets a deadline; a cancelled step still reports back
// (as cancelled), so waiting for its result is bounded by the deadline. Declared before the
// objects of the call, so that it outlives them.
class CallContext {
  public:
    CallContext() : context_(g_main_context_new()), cancellable_(g_cancellable_new()) {
        g_main_context_push_thread_default(context_);
    }
    ~CallContext() {
        // The call's objects, gone just before this (the service's D-Bus proxy), leave their
        // clean-up queued on this context: run it before the context goes.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_object_unref(cancellable_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    CallContext(const CallContext&) = delete;
    CallContext& operator=(const CallContext&) = delete;

    bool timed_out() const { return g_cancellable_is_cancelled(cancellable_); }

    // Starts a step with `start(cancellable, callback, data)` and waits for its result (owned by
    // the caller), cancelling it once `limit` has passed.
    template <typename Start> GAsyncResult* run(std::chrono::milliseconds limit, Start start) {
        PendingStep pending;
        GSource* deadline = g_timeout_source_new(static_cast<guint>(limit.count()));
        g_source_set_callback(deadline, on_deadline, cancellable_, nullptr);
        g_source_attach(deadline, context_);
        start(cancellable_, on_step_done, &pending);
        while (!pending.result)
            g_main_context_iteration(context_, TRUE);
        g_source_destroy(deadline);
        g_source_unref(deadline);
        return pending.result;
    }

  private:
    GMainContext* context_;
    GCancellable* cancellable_;
};

template <typename T> struct GObjectRef {
    T* object = nullptr;
    ~GObjectRef() {
        if (object) g_object_unref(object);
    }
};

struct AttributesRef {
    GHashTable* table;
    ~AttributesRef() { g_hash_table_unref(table); }
};

CredentialFailure failure_from(GError* error, CredentialFailureKind kind, const CallContext& call) {
    CredentialFailure failure{kind, error ? error->message : "erreur inconnue"};
    // A connection to the bus under way is shared by every caller of the process: when an
    // earlier call gave up on it, a later one that joined it is told "cancelled" too.
    const bool cancelled =
        call.timed_out() || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (cancelled) {
        failure = {CredentialFailureKind::NoStore, "le trousseau ne répond pas"};
    }
    if (error) g_error_free(error);
    return failure;
}

// The Secret Service with an open transfer session, or why it cannot be reached.
std::variant<SecretService*, CredentialFailure> reach_service(CallContext& call,
                                                              std::chrono::milliseconds limit) {
    GObjectRef<GAsyncResult> done{call.run(limit, [](GCancellable* c, auto callback, auto data) {
        secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, c, callback,
                            data);
    })};
    GError* error = nullptr;
    SecretService* service = secret_service_open_finish(done.object, &error);
    if (!service) return failure_from(error, CredentialFailureKind::NoStore, call);
    return service;
}

class SecretServiceStore final : public CredentialStore {
  public:
    explicit SecretServiceStore(CredentialStoreLimits limits) : limits_(limits) {}

    CredentialResult answers() override {
        CallContext call;
        auto reached = reach_service(call, limits_.reach);
        if (auto* failure = std::get_if<CredentialFailure>(&reached)) return std::move(*failure);
        g_object_unref(std::get<SecretService*>(reached));
        return std::nullopt;
    }

    CredentialResult store(const CredentialKey& key, const SecretText& password) override {
        CallContext call;
        auto reached = reach_service(call, limits_.reach);
        if (auto* failure = std::get_if<CredentialFailure>(&reached)) return std::move(*failure);
        GObjectRef<SecretService> service{std::get<SecretService*>(reached)};
        AttributesRef attributes{attributes_of(key)};
        // libsecret copies the bytes into its own memory, which it wipes when it frees it.
        SecretValue* value = secret_value_new(password.reveal().data(),
                                              static_cast<gssize>(password.size()), "text/plain");
        const std::string label = entry_label(key);
        GObjectRef<GAsyncResult> done{
            call.run(limits_.operation, [&](GCancellable* c, auto callback, auto data) {
                secret_service_store(service.object, network_schema(), attributes.table,
                                     SECRET_COLLECTION_DEFAULT, label.c_str(), value, c, callback,
                                     data);
            })};
        secret_value_unref(value);
        GError* error = nullptr;
        if (!secret_service_store_finish(service.object, done.object, &error))
            return failure_from(error, CredentialFailureKind::Refused, call);
        return std::nullopt;
    }

    CredentialLookup lookup(const CredentialKey& key) override {
        CallContext call;
        auto reached = reach_service(call, limits_.reach);
        if (auto* failure = std::get_if<CredentialFailure>(&reached)) return std::move(*failure);
        GObjectRef<SecretService> service{std::get<SecretService*>(reached)};
        AttributesRef attributes{attributes_of(key)};
        GObjectRef<GAsyncResult> done{
            call.run(limits_.operation, [&](GCancellable* c, auto callback, auto data) {
                secret_service_lookup(service.object, network_schema(), attributes.table, c,
                                      callback, data);
            })};
        GError* error = nullptr;
        SecretValue* value = secret_service_lookup_finish(service.object, done.object, &error);
        if (error) return failure_from(error, CredentialFailureKind::Refused, call);
        if (!value) return NoCredential{};
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        SecretText password(std::string_view(bytes, length));
        secret_value_unref(value);
        return password;
    }

    CredentialResult forget(const CredentialKey& key) override {
        CallContext call;
        auto reached = reach_service(call, limits_.reach);
        if (auto* failure = std::get_if<CredentialFailure>(&reached)) return std::move(*failure);
        GObjectRef<SecretService> service{std::get<SecretService*>(reached)};
        AttributesRef attributes{attributes_of(key)};
        GObjectRef<GAsyncResult> done{
            call.run(limits_.operation, [&](GCancellable* c, auto callback, auto data) {
                secret_service_clear(service.object, network_schema(), attributes.table, c,
                                     callback, data);
            })};
        GError* error = nullptr;
        // False without an error: there was nothing to remove, which is what was asked.
        secret_service_clear_finish(service.object, done.object, &error);
        if (error) return failure_from(error, CredentialFailureKind::Refused, call);
        return std::nullopt;
    }

  private:
    CredentialStoreLimits limits_;
};

} // namespace

std::unique_ptr<CredentialStore> open_system_credential_store(CredentialStoreLimits limits) {
    return std::make_unique<SecretServiceStore>(limits);
}

} // namespace kovarel
