#!/usr/bin/env bash
# End to end: the station windows of the real console against the simulated transceiver and a
# real memories.db, under Xvfb with openbox, driven by xdotool. A memory added through the
# form shows in the tree and tunes the radio; a memories export, a delete and an import bring
# it back; the EiBi download from a local HTTP server fills the schedule, which the search
# finds and the probable stations show.
# Usage: station_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
SHOTS=$(realpath -m "$3")
mkdir -p "$SHOTS"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/connection_helpers.sh"

WORK=$(mktemp -d)
HTTP_PID=
trap '[ -n "$HTTP_PID" ] && kill "$HTTP_PID" 2>/dev/null; stop_sim; x_session_stop;
      [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
x_session_start

# ---- The schedule server: a generated A26 file, one broadcast at 7 077 kHz on air all day ----
mkdir -p www/dx
{
    echo "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;"
    for i in $(seq 0 299); do
        echo "$((5900 + i * 10));0000-2400;;F;Station Lointaine $i;F;Eu;;1;;"
    done
    echo "7077;0000-2400;;D;Radio Proche Essai;D;Eu;;1;;"
} >www/dx/sked-a26.csv
python3 -u -m http.server 0 --bind 127.0.0.1 --directory www >http.out 2>&1 &
HTTP_PID=$!
for _ in $(seq 100); do grep -q "port" http.out && break; sleep 0.05; done
HTTP_PORT=$(sed -n 's/.* port \([0-9]*\).*/\1/p' http.out | head -1)
export KOVAREL_EIBI_SERVER="http://127.0.0.1:$HTTP_PORT"

# ---- Windows where the clicks below expect them: manager, menu, CSV, the panel ----
start_sim run1
rm -f memories.db*
sqlite3 memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('port_name', '$WORK/radio'),
    ('show_menu_window', '1'), ('show_vfo_window', '0'), ('show_mid_window', '0'),
    ('menu_window_x', '660'), ('menu_window_y', '60'),
    ('mem_window_x', '0'), ('mem_window_y', '60'),
    ('mem_window_width', '650'), ('mem_window_height', '600'),
    ('csv_window_x', '660'), ('csv_window_y', '620'),
    ('csv_window_width', '420'), ('csv_window_height', '360'),
    ('right_window_x', '1100'), ('right_window_y', '60'),
    ('right_window_width', '420'), ('right_window_height', '900');"
start_console run1
click_bar_button connect
wait_until 60 ptt_count_above sim-run1.log 0 # on line: the state push ends with PTT off
# The windows the clicks land in, by the name the console's draw trace gives them.
declare -A WINDOW
WINDOW[menu_window]=$(wait_window $CONSOLE_PID "📂 Menu Principal & Outils" 20)
WINDOW[right_window]=$(wait_window $CONSOLE_PID "📋 Bandes, Mémoires & Base EiBi" 20)
click_in menu_window 680 145 # menu: "📕 Gérer les Mémoires SQL"
WINDOW[mem_manager_window]=$(wait_window $CONSOLE_PID "📚 Gestionnaire des Mémoires SQL" 20)
click_in menu_window 680 191 # menu: "📥 Import/Export CSV"
WINDOW[csv_window]=$(wait_window $CONSOLE_PID "Importateur / Exportateur CSV" 20)

click_at() { click_in "$@"; }
# type_into <window> X Y TEXT: the field at X Y emptied, TEXT typed and committed with Return.
# The keys go to the window the window manager has focused, which it does on the click; the
# console takes a window's input in order, so they reach the field after the click.
type_into() {
    click_in "$1" "$2" "$3"
    wait_until 10 window_is_active "${WINDOW[$1]}"
    xdotool key End
    xdotool key --delay 30 --repeat 40 BackSpace
    xdotool type --delay 40 "$4"
    xdotool key Return
}
# The console's own commands the radio received, polls left out.
commands() { push_frames sim-run1.log 100000; }
memory_count() { sqlite3 memories.db "SELECT COUNT(*) FROM memories WHERE name = 'Essai E2E'"; }

# ---- 1. A memory through the form ----
type_into mem_manager_window 115 153 "AAA ESSAI"  # category
type_into mem_manager_window 115 229 "Essai E2E"  # name
type_into mem_manager_window 178 262 "7,0771"     # frequency in MHz, with a comma
click_at mem_manager_window 75 331                # "➕ Ajouter à la Base"
memory_row() { sqlite3 memories.db "SELECT category, frequency, mode FROM memories WHERE name = 'Essai E2E'"; }
wait_until 20 eval '[ "$(memory_row)" = "AAA ESSAI|7077100|AM" ]'
check "form: the memory is stored" "$(memory_row)" "AAA ESSAI|7077100|AM"
check "form: the 23 seed memories and the new one" \
    "$(sqlite3 memories.db "SELECT COUNT(*) FROM memories")" "24"
import -window root "$SHOTS/memory_added.png"

# ---- 2. In the tree of the panel; a click tunes the radio ----
click_at right_window 1190 94 # "MEM."
import -window root "$SHOTS/memory_tree.png"
click_at right_window 1250 152 # the first row: the "AAA ESSAI" memory
# The row's effect: the frequency, then the mode.
mode_after() { [ "$(commands | grep -A1 "^$1\$" | tail -1)" = "$2" ]; }
wait_until 20 mode_after "05 00 71 07 07 00" "06 02 01"
states_before=$(grep -c ' EV state A ' sim-run1.log)
kill -USR2 "$SIM_PID" # the simulator writes its state to its log
wait_until 10 eval '[ "$(grep -c " EV state A " sim-run1.log)" -gt "$states_before" ]'
check "tree: the radio receives the memory's frequency" \
    "$(received_payloads sim-run1.log | grep -c '^05 00 71 07 07 00$')" "1"
check "tree: then its mode" "$(commands | grep -A1 '^05 00 71 07 07 00$' | tail -1)" "06 02 01"
check "tree: the radio is there" "$(grep ' EV state A ' sim-run1.log | tail -1 | awk '{print $5, $6}')" "7077100 02"

# ---- 3. Export the memories, delete one, import them: it is back ----
click_at csv_window 703 819 # memories "Exporter"
wait_until 20 grep -q 'Essai E2E' memories_backup.csv
check "export: the backup holds the memory" "$(grep -c 'Essai E2E' memories_backup.csv)" "1"
click_at mem_manager_window 476 389 # "➕ Tout Déplier"
import -window root "$SHOTS/manager_unfolded.png"
click_at mem_manager_window 586 435 # the first row's "🗑"
wait_until 20 eval '[ "$(memory_count)" = 0 ]'
check "delete: the memory is gone" "$(memory_count)" "0"
click_at csv_window 767 819 # memories "Importer"
wait_until 20 eval '[ "$(memory_count)" = 1 ]'
check "import: the memory is back" "$(memory_count)" "1"
import -window root "$SHOTS/memories_restored.png"

# ---- 4. The EiBi download, the search and the probable stations ----
click_at right_window 1223 94 # "EIBI"
click_at right_window 1155 138 # "📥 Télécharger"
for _ in $(seq 100); do
    [ "$(sqlite3 memories.db 'SELECT COUNT(*) FROM eibi' 2>/dev/null)" = "301" ] && break
    sleep 0.1
done
check "download: the whole schedule is stored" "$(sqlite3 memories.db 'SELECT COUNT(*) FROM eibi')" "301"
# The console has the new schedule once the probable stations show the broadcast at 7 077 kHz,
# under "STATIONS PROBABLES", with its on-air lamp in (0, 255, 0).
PROBABLE_AREA=400x120+1105+400
wait_until 20 screen_shows $PROBABLE_AREA 00FF00 3
import -window root "$SHOTS/eibi_downloaded.png"
type_into right_window 1170 160 "Proche"
import -window root "$SHOTS/eibi_search.png"
click_at right_window 1250 188 # the one result
wait_until 20 mode_after "05 00 70 07 07 00" "06 02 01"
check "search: its row tunes the radio in AM" \
    "$(commands | grep -A1 '^05 00 70 07 07 00$' | tail -1)" "06 02 01"
import -window root "$SHOTS/probable_stations.png"
lamp=$(screen_colour_count $PROBABLE_AREA 00FF00)
check "probable stations: the broadcast near the dial is on air" "$([ "${lamp:-0}" -gt 3 ] && echo lit)" "lit"

close_and_wait $CONSOLE_PID "$BAR_WINDOW" 30
check "exit status" "$EXIT_STATUS" "0"
echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]
