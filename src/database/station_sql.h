#pragma once
// Every statement run on the station file, in one place.
namespace kovarel::sql {

inline constexpr const char* create_memories_table =
    "CREATE TABLE IF NOT EXISTS memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT "
    "NOT NULL, name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);";
inline constexpr const char* create_eibi_table =
    "CREATE TABLE IF NOT EXISTS eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER NOT "
    "NULL, station TEXT NOT NULL, time TEXT NOT NULL, language TEXT NOT NULL, target TEXT NOT "
    "NULL);";
inline constexpr const char* create_eibi_index =
    "CREATE INDEX IF NOT EXISTS idx_eibi_freq ON eibi(frequency);";
inline constexpr const char* create_settings_table =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

inline constexpr const char* list_memory_columns = "PRAGMA table_info(memories)";
inline constexpr const char* add_is_data_column =
    "ALTER TABLE memories ADD COLUMN is_data INTEGER DEFAULT 0;";
inline constexpr const char* add_filter_column =
    "ALTER TABLE memories ADD COLUMN filter INTEGER DEFAULT 1;";
inline constexpr const char* add_preamp_column =
    "ALTER TABLE memories ADD COLUMN preamp INTEGER DEFAULT 0;";
inline constexpr const char* count_memories = "SELECT COUNT(*) FROM memories";

inline constexpr const char* select_memories =
    "SELECT id, category, name, frequency, mode, is_data, filter, preamp FROM memories ORDER BY "
    "category ASC, frequency ASC";
inline constexpr const char* insert_memory =
    "INSERT INTO memories (category, name, frequency, mode, is_data, filter, preamp) VALUES (?1, "
    "?2, ?3, ?4, ?5, ?6, ?7)";
inline constexpr const char* update_memory_row =
    "UPDATE memories SET category = ?1, name = ?2, frequency = ?3, mode = ?4, is_data = ?5, "
    "filter = ?6, preamp = ?7 WHERE id = ?8";
inline constexpr const char* delete_memory_by_id = "DELETE FROM memories WHERE id = ?1";
inline constexpr const char* delete_all_memories = "DELETE FROM memories";

inline constexpr const char* select_settings = "SELECT key, value FROM settings";
inline constexpr const char* upsert_setting =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value";

inline constexpr const char* select_eibi_in_window_first_50 =
    "SELECT frequency, station, time, language, target FROM eibi WHERE frequency >= ?1 AND "
    "frequency <= ?2 ORDER BY frequency ASC LIMIT 50";
inline constexpr const char* select_eibi_station_like_first_50 =
    "SELECT frequency, station, time, language, target FROM eibi WHERE station LIKE ?1 ORDER BY "
    "frequency ASC LIMIT 50";
inline constexpr const char* select_eibi_in_window =
    "SELECT frequency, station, time, language, target FROM eibi WHERE frequency >= ?1 AND "
    "frequency <= ?2 ORDER BY frequency ASC";
inline constexpr const char* select_all_eibi =
    "SELECT frequency, station, time, language, target FROM eibi";
inline constexpr const char* delete_all_eibi = "DELETE FROM eibi";
inline constexpr const char* insert_eibi =
    "INSERT INTO eibi (frequency, station, time, language, target) VALUES (?1, ?2, ?3, ?4, ?5)";

inline constexpr const char* begin_deferred = "BEGIN DEFERRED";
inline constexpr const char* begin_immediate = "BEGIN IMMEDIATE";
inline constexpr const char* commit_transaction = "COMMIT";
inline constexpr const char* roll_back_transaction = "ROLLBACK";

} // namespace kovarel::sql
