// The mini wiki: the built-in guide and the loading of info.txt.
#include "gui/app/wiki_text.h"

#include <filesystem>

#include "database/text_file.h"
#include "gui/app/console_app.h"

namespace kovarel {

const std::string& default_wiki_text() {
    static const std::string text = [] {
        const std::string rule(60, '=');
        std::string t;
        t += rule + "\n";
        t += "              KOVAREL - MINI WIKI (MULTI-POSTES)\n";
        t += rule + "\n";
        t += "Fichier info.txt éditable.\n";
        t += "\n";
        t += "1. CONFIGURATION INITIALE : Ouvrez \"📂 Menu Principal -> ⚙ Paramètres de "
             "Communication\". Choisissez votre modèle d'Icom (IC-7300, IC-705, IC-9700, "
             "IC-7100, IC-7610), son port COM et connectez.\n";
        t += "2. CONTRÔLE VFO : Molette ou Saisie en MHz, flèches clavier pour fréquence/pas "
             "(STEP). Gère la HF, VHF et UHF jusqu'à 1.3 GHz selon le poste.\n";
        t += "3. PTT : Barre d'espace active l'émission si la souris est sur l'app. TX LOCK "
             "active le Toggle PTT.\n";
        t += "4. BASES DE DONNÉES : SQL local + EiBi Space, synchro stations probables "
             "automatique à l'heure UTC.\n";
        t += "5. BACKUPS : Sauvegardes de vos configurations et de vos mémoires complètes au "
             "format CSV.\n";
        return t;
    }();
    return text;
}

void ConsoleApp::load_wiki_at_start() {
    wiki_text = default_wiki_text();
    const std::filesystem::path& path = services_.wiki_path;
    if (path.empty()) return;
    std::string error;
    if (std::optional<std::string> text = read_utf8_file(path, error)) {
        wiki_text = std::move(*text);
        return;
    }
    // Only a missing file is created: one in another encoding is the operator's and stays.
    std::error_code status_error;
    const auto status = std::filesystem::symlink_status(path, status_error);
    // Ignorable: a folder that refuses the file only means the default text is written again
    // at the next start; the window shows it either way.
    if (status.type() == std::filesystem::file_type::not_found)
        (void)write_whole_file(path, default_wiki_text());
}

void ConsoleApp::reload_wiki_text() {
    if (services_.wiki_path.empty()) return;
    std::string error;
    if (std::optional<std::string> text = read_utf8_file(services_.wiki_path, error))
        wiki_text = std::move(*text);
}

} // namespace kovarel
