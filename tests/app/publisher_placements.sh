#!/bin/sh
# The start screen's advertisement decision and placements, seen through the
# simulated SDK's `sdk:` lines of headless runs of the real game.
#
#   publisher_placements.sh BRAWLER
#
# Each case is a channel, a local time and an IP look-up (refused, or a reply
# served on loopback). Allowed: the channel query and its answer, then the
# first periodic interstitial with its banner about 31 s in (30 s after the
# decision plus the interstitial's 1 s delay), the second about 61 s in, and
# nothing else. Suppressed: the channel query and its answer, nothing more.
set -u
brawler=$1
tmp=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
export XDG_DATA_HOME="$tmp/data"   # a settings store of the test's own
failures=0

# A loopback server answering every GET with the file "reply".
python3 -c '
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = open(sys.argv[1], "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
srv = http.server.HTTPServer(("127.0.0.1", 0), H)
print(srv.server_port, flush=True)
srv.serve_forever()
' "$tmp/reply" > "$tmp/port" &
server=$!
for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
port=$(cat "$tmp/port")
[ -n "$port" ] || { echo "the loopback server did not start"; exit 1; }

# run FRAMES CHANNEL CLOCK LOOKUP [first]: the run's log in $tmp/out, its sdk
# lines in $tmp/sdk. The start screen, or with "first" the build's first scene.
run() {
    if [ "$4" = refused ]; then url=http://127.0.0.1:9/getIp; else url=http://127.0.0.1:$port/getIp; fi
    scene="--scene Start"
    [ "${5:-}" = first ] && scene=
    # shellcheck disable=SC2086
    "$brawler" --headless $scene --frames "$1" --channel "$2" --clock "$3" --ip-lookup "$url" > "$tmp/out" 2>&1
    rc=$?
    grep '^sdk: ' "$tmp/out" > "$tmp/sdk"
    if [ $rc -ne 0 ] || grep -q 'error:' "$tmp/out"; then
        echo "FAIL $case: $1 frames exited $rc or logged an error"
        cat "$tmp/out"
        failures=$((failures + 1))
    fi
}

# expect WHAT LINE...: the sdk lines of the last run are exactly these, in this order.
expect() {
    what=$1
    shift
    if [ $# -eq 0 ]; then : > "$tmp/want"; else printf '%s\n' "$@" > "$tmp/want"; fi
    if ! cmp -s "$tmp/want" "$tmp/sdk"; then
        echo "FAIL $case: $what"
        echo "  wanted:"; sed 's/^/    /' "$tmp/want"
        echo "  got:"; sed 's/^/    /' "$tmp/sdk"
        failures=$((failures + 1))
    fi
}

# name|channel|local time|look-up (refused, or province/city of the reply)|allowed
while IFS='|' read -r case channel clock lookup allowed; do
    [ -z "$case" ] && continue
    if [ "$lookup" != refused ]; then
        province=${lookup%%/*}
        city=${lookup#*/}
        printf '{"code":"200","data":{"country":"中国","province":"%s","city":"%s","ip":"1.2.3.4","server_time":"x"}}' \
            "$province" "$city" > "$tmp/reply"
    fi
    query="sdk: JudgeChannel()"
    answer="sdk: -> SetPlatform($channel)"
    if [ "$allowed" = yes ]; then
        run 1855 "$channel" "$clock" "$lookup"
        expect "nothing before the first periodic interstitial" "$query" "$answer"
        grep -qx '当前是否白包False' "$tmp/out" || { echo "FAIL $case: no 当前是否白包False"; failures=$((failures + 1)); }
        run 1870 "$channel" "$clock" "$lookup"
        expect "the interstitial and its banner about 31 s in" "$query" "$answer" "sdk: ChaPing()" "sdk: ShowBanner()"
        run 3655 "$channel" "$clock" "$lookup"
        expect "nothing more until about 61 s" "$query" "$answer" "sdk: ChaPing()" "sdk: ShowBanner()"
        run 3670 "$channel" "$clock" "$lookup"
        expect "the second interstitial and banner about 61 s in" "$query" "$answer" \
            "sdk: ChaPing()" "sdk: ShowBanner()" "sdk: ChaPing()" "sdk: ShowBanner()"
    else
        run 3670 "$channel" "$clock" "$lookup"
        expect "suppressed: only the channel query and its answer" "$query" "$answer"
        grep -qx '当前是否白包True' "$tmp/out" || { echo "FAIL $case: no 当前是否白包True"; failures=$((failures + 1)); }
    fi
    echo "ok $case"
done <<'CASES'
VIVO Wednesday evening|VIVO|2026-12-23T19:00|refused|yes
VIVO Wednesday 18:59|VIVO|2026-12-23T18:59|refused|no
VIVO Wednesday 14:00, an unlisted city|VIVO|2026-12-23T14:00|湖南省/株洲市|no
VIVO Wednesday evening in a listed city|VIVO|2026-12-23T19:00|上海市/上海市|yes
VIVO Saturday 14:00|VIVO|2026-12-26T14:00|refused|yes
OPPO Wednesday 06:59|OPPO|2026-12-23T06:59|refused|yes
OPPO Wednesday 07:00|OPPO|2026-12-23T07:00|refused|no
HUAWEI, the look-up refused|HUAWEI|2026-12-23T19:00|refused|no
HUAWEI in an unlisted city|HUAWEI|2026-12-23T14:00|湖南省/株洲市|yes
HUAWEI in a listed city|HUAWEI|2026-12-23T19:00|湖北省/武汉市|no
HUAWEI in Guangdong|HUAWEI|2026-12-23T19:00|广东省/佛山市|no
HUAWEI with an empty city|HUAWEI|2026-12-23T19:00|湖南省/|no
NONE, the look-up refused|NONE|2026-12-26T14:00|refused|no
CASES

# From the build's first scene, the consent screen: before consent is given
# it waits for the player, and nothing asks for the channel.
case="first start, consent not given"
rm -rf "$XDG_DATA_HOME"
run 2400 VIVO 2026-12-23T19:00 refused first
expect "nothing before consent"
echo "ok $case"
# Consent given on an earlier start: the splash stays 2 s, then the start
# screen takes the decision and the placements come 2 s later than above.
case="later start, consent stored"
mkdir -p "$XDG_DATA_HOME/brawler"
printf '{"version": 1, "values": {"YinSi": {"int": 1}}}' > "$XDG_DATA_HOME/brawler/settings.json"
run 1975 VIVO 2026-12-23T19:00 refused first
expect "the splash, then the channel query" "sdk: JudgeChannel()" "sdk: -> SetPlatform(VIVO)"
run 1990 VIVO 2026-12-23T19:00 refused first
expect "the first interstitial and banner about 33 s in" "sdk: JudgeChannel()" "sdk: -> SetPlatform(VIVO)" \
    "sdk: ChaPing()" "sdk: ShowBanner()"
echo "ok $case"

[ $failures -eq 0 ] || { echo "$failures failures"; exit 1; }
