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
sleep 3
xdotool mousemove 680 145 click 1 # menu: "📕 Gérer les Mémoires SQL"
sleep 1
xdotool mousemove 680 191 click 1 # menu: "📥 Import/Export CSV"
sleep 1

# click_at X Y: a click with a short rest, as a hand gives it.
click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.4
}
# type_into X Y TEXT: the field at X Y emptied, TEXT typed and committed with Return.
type_into() {
    click_at "$1" "$2"
    xdotool key End
    xdotool key --delay 30 --repeat 40 BackSpace
    xdotool type --delay 40 "$3"
    xdotool key Return
    sleep 0.3
}
# The console's own commands the radio received, polls left out.
commands() { push_frames sim-run1.log 100000; }
memory_count() { sqlite3 memories.db "SELECT COUNT(*) FROM memories WHERE name = 'Essai E2E'"; }

# ---- 1. A memory through the form ----
type_into 115 153 "AAA ESSAI"  # category
type_into 115 229 "Essai E2E"  # name
type_into 178 262 "7,0771"     # frequency in MHz, with a comma
click_at 75 331                # "➕ Ajouter à la Base"
sleep 0.5
check "form: the memory is stored" "$(sqlite3 memories.db "SELECT category, frequency, mode FROM memories WHERE name = 'Essai E2E'")" "AAA ESSAI|7077100|AM"
check "form: the 23 seed memories and the new one" \
    "$(sqlite3 memories.db "SELECT COUNT(*) FROM memories")" "24"
import -window root "$SHOTS/memory_added.png"

# ---- 2. In the tree of the panel; a click tunes the radio ----
click_at 1190 94 # "MEM."
sleep 0.5
import -window root "$SHOTS/memory_tree.png"
click_at 1250 152 # the first row: the "AAA ESSAI" memory
sleep 2
kill -USR2 "$SIM_PID"
sleep 0.5
check "tree: the radio receives the memory's frequency" \
    "$(received_payloads sim-run1.log | grep -c '^05 00 71 07 07 00$')" "1"
check "tree: then its mode" "$(commands | grep -A1 '^05 00 71 07 07 00$' | tail -1)" "06 02 01"
check "tree: the radio is there" "$(grep ' EV state A ' sim-run1.log | tail -1 | awk '{print $5, $6}')" "7077100 02"

# ---- 3. Export the memories, delete one, import them: it is back ----
click_at 703 819 # memories "Exporter"
check "export: the backup holds the memory" "$(grep -c 'Essai E2E' memories_backup.csv)" "1"
click_at 476 389 # "➕ Tout Déplier"
import -window root "$SHOTS/manager_unfolded.png"
click_at 586 435 # the first row's "🗑"
check "delete: the memory is gone" "$(memory_count)" "0"
click_at 767 819 # memories "Importer"
check "import: the memory is back" "$(memory_count)" "1"
import -window root "$SHOTS/memories_restored.png"

# ---- 4. The EiBi download, the search and the probable stations ----
click_at 1223 94 # "EIBI"
click_at 1155 138 # "📥 Télécharger"
for _ in $(seq 100); do
    [ "$(sqlite3 memories.db 'SELECT COUNT(*) FROM eibi' 2>/dev/null)" = "301" ] && break
    sleep 0.1
done
check "download: the whole schedule is stored" "$(sqlite3 memories.db 'SELECT COUNT(*) FROM eibi')" "301"
sleep 1
import -window root "$SHOTS/eibi_downloaded.png"
type_into 1170 160 "Proche"
sleep 0.5
import -window root "$SHOTS/eibi_search.png"
click_at 1250 188 # the one result
sleep 2
check "search: its row tunes the radio in AM" \
    "$(commands | grep -A1 '^05 00 70 07 07 00$' | tail -1)" "06 02 01"
import -window root "$SHOTS/probable_stations.png"
# Under "STATIONS PROBABLES": the broadcast at 7 077 kHz with its on-air lamp in (0, 255, 0).
lamp=$(import -window root -crop "400x120+1105+400" -depth 8 txt:- 2>/dev/null | grep -ci "#00FF00")
check "probable stations: the broadcast near the dial is on air" "$([ "${lamp:-0}" -gt 3 ] && echo lit)" "lit"

close_and_wait $CONSOLE_PID "$BAR_WINDOW" 30
check "exit status" "$EXIT_STATUS" "0"
echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]
