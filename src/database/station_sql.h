#pragma once
// Every statement run on the station file, in one place.
namespace kovarel::sql {

inline constexpr const char* kCreateMemories =
    "CREATE TABLE IF NOT EXISTS memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT "
    "NOT NULL, name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);";
inline constexpr const char* kCreateEibi =
    "CREATE TABLE IF NOT EXISTS eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER NOT "
    "NULL, station TEXT NOT NULL, time TEXT NOT NULL, language TEXT NOT NULL, target TEXT NOT "
    "NULL);";
inline constexpr const char* kCreateEibiIndex =
    "CREATE INDEX IF NOT EXISTS idx_eibi_freq ON eibi(frequency);";
inline constexpr const char* kCreateSettings =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

inline constexpr const char* kMemoryColumns = "PRAGMA table_info(memories)";
inline constexpr const char* kAddIsData =
    "ALTER TABLE memories ADD COLUMN is_data INTEGER DEFAULT 0;";
inline constexpr const char* kAddFilter =
    "ALTER TABLE memories ADD COLUMN filter INTEGER DEFAULT 1;";
inline constexpr const char* kAddPreamp =
    "ALTER TABLE memories ADD COLUMN preamp INTEGER DEFAULT 0;";
inline constexpr const char* kCountMemories = "SELECT COUNT(*) FROM memories";

inline constexpr const char* kLoadMemories =
    "SELECT id, category, name, frequency, mode, is_data, filter, preamp FROM memories ORDER BY "
    "category ASC, frequency ASC";
inline constexpr const char* kAddMemory =
    "INSERT INTO memories (category, name, frequency, mode, is_data, filter, preamp) VALUES (?1, "
    "?2, ?3, ?4, ?5, ?6, ?7)";
inline constexpr const char* kUpdateMemory =
    "UPDATE memories SET category = ?1, name = ?2, frequency = ?3, mode = ?4, is_data = ?5, "
    "filter = ?6, preamp = ?7 WHERE id = ?8";
inline constexpr const char* kDeleteMemory = "DELETE FROM memories WHERE id = ?1";
inline constexpr const char* kDeleteAllMemories = "DELETE FROM memories";

inline constexpr const char* kLoadSettings = "SELECT key, value FROM settings";
inline constexpr const char* kUpsertSetting =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value";

inline constexpr const char* kEibiInWindowFirst50 =
    "SELECT frequency, station, time, language, target FROM eibi WHERE frequency >= ?1 AND "
    "frequency <= ?2 ORDER BY frequency ASC LIMIT 50";
inline constexpr const char* kEibiStationLikeFirst50 =
    "SELECT frequency, station, time, language, target FROM eibi WHERE station LIKE ?1 ORDER BY "
    "frequency ASC LIMIT 50";
inline constexpr const char* kEibiInWindow =
    "SELECT frequency, station, time, language, target FROM eibi WHERE frequency >= ?1 AND "
    "frequency <= ?2 ORDER BY frequency ASC";
inline constexpr const char* kAllEibi =
    "SELECT frequency, station, time, language, target FROM eibi";
inline constexpr const char* kDeleteAllEibi = "DELETE FROM eibi";
inline constexpr const char* kInsertEibi =
    "INSERT INTO eibi (frequency, station, time, language, target) VALUES (?1, ?2, ?3, ?4, ?5)";

inline constexpr const char* kBeginDeferred = "BEGIN DEFERRED";
inline constexpr const char* kBeginImmediate = "BEGIN IMMEDIATE";
inline constexpr const char* kCommit = "COMMIT";
inline constexpr const char* kRollback = "ROLLBACK";

} // namespace kovarel::sql
