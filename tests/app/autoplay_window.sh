#!/bin/sh
# The built-in player in a window ends the run by itself when play is over:
# the end screen stays up for a moment, then the window closes, the summary
# has been printed with the result last and the exit status is the one a
# headless run gives (0 on LevelComplete, 1 on GameOver). The window runs in
# real time, so the fights are made short and sure with a copy of the data
# in which the Brawler either fells anyone with one hit and takes no harm
# worth the name, or dies of the first hit.
#
#   autoplay_window.sh BRAWLER ASSETS CASE
#
# The cases (each in a data folder of its own, under a time limit):
#   won      Level1, won: exit 0, "result: LevelComplete" last;
#   lost     Level1 with a fighter of 1 hp: exit 1, "result: GameOver" last;
#   flow     from the build's first scene (consent, start, menu, fighter):
#            Level1, Level2 and Level3 in order, all won, then the window
#            closes: exit 0.
# In each, no "play did not end" line (the window was not closed from
# outside), no error line, and the window stayed open at least 2 s after the
# last summary (it showed the end) and closed within 30 s of it.
set -u
brawler=$1
assets=$2
case=$3
. "$(dirname "$0")/checks.sh"

# fighter DIR HP DAMAGE: a copy of the data in DIR whose Brawler has this
# health and deals this damage with every attack.
fighter() {
    cp -r "$assets" "$1"
    python3 - "$1/resources/Characters/Brawler.json" "$2" "$3" <<'EOF'
import json, sys
path, hp, damage = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
doc = json.load(open(path))
def walk(o):
    if isinstance(o, dict):
        for k in list(o):
            if k in ("MaxHp", "CurrentHp"): o[k] = hp
            elif k == "damage": o[k] = damage
            else: walk(o[k])
    elif isinstance(o, list):
        for c in o: walk(c)
walk(doc)
json.dump(doc, open(path, "w"), indent=1)
EOF
}

# run NAME DATA ARGS...: a windowed autoplayed run on the data in DATA; every
# line of its output in $tmp/NAME.out with the time it came (seconds), the
# exit status last as "exit N".
run() {
    name=$1
    data=$2
    shift 2
    { XDG_DATA_HOME="$tmp/$name.home" timeout 600 "$brawler" --assets "$data" --autoplay --fighter Brawler --seed 1 \
          --ip-lookup http://127.0.0.1:9/getIp "$@" 2>&1; echo "exit $?"; } |
        while IFS= read -r line; do echo "$(date +%s.%N) $line"; done >"$tmp/$name.out"
    grep -E ' (level|waves beaten|health left|result|autoplay|exit)' "$tmp/$name.out" | sed "s/^[0-9.]* /$name: /"
}

# check NAME EXIT LEVELS RESULTS: the run's exit status, the levels of its
# summaries in order and their results in order; it ended by itself a moment
# after the last summary.
check() {
    out="$tmp/$1.out"
    text=$(sed 's/^[0-9.]* //' "$out")
    got=$(echo "$text" | tail -n 1)
    [ "$got" = "exit $2" ] || fail "$1: $got, not exit $2"
    levels=$(echo "$text" | sed -n 's/^level: //p' | tr '\n' ' ')
    [ "$levels" = "$3" ] || fail "$1: levels played: '$levels', not '$3'"
    results=$(echo "$text" | sed -n 's/^result: //p' | tr '\n' ' ')
    [ "$results" = "$4" ] || fail "$1: results: '$results', not '$4'"
    last=$(echo "$text" | grep -v '^exit ' | grep -E '^(level|waves beaten|enemies defeated|experience gained|health left|game time|result): ' | tail -n 1)
    case "$last" in result:*) ;; *) fail "$1: the summary does not end with the result ($last)" ;; esac
    echo "$text" | grep -q '^autoplay: play did not end' && fail "$1: the window was closed before play ended"
    # (The sound library's own complaints about a machine without sound are not the game's.)
    echo "$text" | grep -v '^ALSA lib ' | grep 'error' && fail "$1: error lines"
    awk -v name="$1" '
        / result: / { at = $1 }
        / exit [0-9]+$/ { end = $1 }
        END {
            if (!at || !end) { print "FAIL: " name ": no result or no end"; exit 1 }
            held = end - at
            printf "%s: the end showed %.1f s before the window closed\n", name, held
            exit !(held >= 2 && held <= 30)
        }' "$out" || fail "$1: the window did not close a moment after the end"
}

case "$case" in
    won)
        fighter "$tmp/strong" 100000 1000
        run won "$tmp/strong" --scene Level1
        check won 0 "Level1 " "LevelComplete " ;;
    lost)
        fighter "$tmp/weak" 1 1
        run lost "$tmp/weak" --scene Level1
        check lost 1 "Level1 " "GameOver " ;;
    flow)
        fighter "$tmp/strong" 100000 1000
        run flow "$tmp/strong"
        check flow 0 "Level1 Level2 Level3 " "LevelComplete LevelComplete LevelComplete " ;;
    *) fail "no case '$case'" ;;
esac

finish "autoplay in a window, $case"
