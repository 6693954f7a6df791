#!/bin/sh
# The built-in player from the build's first scene with an empty data folder
# plays the whole game the way a person does: it accepts the consent dialog,
# presses start, opens the first level on the menu, picks the fighter on the
# character page, plays every level in order (closing the advertisements
# between them with a key) and presses "next" on each level-complete screen.
#
#   autoplay_flow.sh BRAWLER ASSETS
#
# Checked: exit 0; one summary per level, Level1, Level2 and Level3 in that
# order, each ending "result: LevelComplete", the last line of the run too;
# no error line; the data folder now holds the consent and the three won
# levels; and with
# --fighter the character page's choice is the fighter who plays (his full
# health in the first summary is his template's).
set -u
brawler=$1
assets=$2
. "$(dirname "$0")/checks.sh"

# run NAME ARGS...: a run in a data folder of its own; its output in $tmp/NAME.out.
run() {
    name=$1
    shift
    XDG_DATA_HOME="$tmp/$name" "$brawler" --headless --autoplay --ip-lookup http://127.0.0.1:9/getIp "$@" \
        >"$tmp/$name.out" 2>&1
    rc=$?
    grep -E '^(level|waves beaten|health left|result|autoplay):' "$tmp/$name.out" | sed "s/^/$name: /"
    return $rc
}

# check_levels NAME: the three summaries in order, each won, the result last.
check_levels() {
    levels=$(grep '^level: ' "$tmp/$1.out" | tr '\n' ' ')
    [ "$levels" = "level: Level1 level: Level2 level: Level3 " ] || fail "$1: levels played: $levels"
    [ "$(grep -c '^result: LevelComplete$' "$tmp/$1.out")" -eq 3 ] || fail "$1: not every level won"
    grep -q '^result: GameOver$' "$tmp/$1.out" && fail "$1: a level was lost"
    [ "$(tail -n 1 "$tmp/$1.out")" = "result: LevelComplete" ] || fail "$1: the last line is not the result"
    grep 'error' "$tmp/$1.out" && fail "$1: error lines"
    return 0
}

# The first start, with the fighter the character page shows.
run first --seed 2 || fail "first: exit status $rc"
check_levels first
settings="$tmp/first/brawler/settings.json"
[ -f "$settings" ] || fail "first: no settings in the data folder"
python3 - "$settings" <<'EOF' || fail "first: the data folder does not hold the consent and the won levels"
import json, sys
v = json.load(open(sys.argv[1]))["values"]
assert v["YinSi"]["int"] == 1, "consent"
for level in ("Level1", "Level2", "Level3"):
    assert v["brawler.menu.completed." + level]["int"] == 1, level
EOF

# A chosen fighter: the character page is stepped on to him.
run chosen --seed 2 --fighter Bruiser || fail "chosen: exit status $rc"
check_levels chosen
full=$(python3 -c '
import json, sys
def find(o):
    if isinstance(o, dict):
        if "MaxHp" in o: return o["MaxHp"] * o.get("HpNumber", 1)
        o = list(o.values())
    if isinstance(o, list):
        for c in o:
            r = find(c)
            if r is not None: return r
print(find(json.load(open(sys.argv[1]))))' "$assets/resources/Characters/Bruiser.json")
first_health=$(grep -m 1 '^health left: ' "$tmp/chosen.out")
case "$first_health" in
    "health left: "*"/$full") ;;
    *) fail "chosen: the first level's fighter is not the Bruiser ($first_health, his full health $full)" ;;
esac

finish "autoplay flow"
