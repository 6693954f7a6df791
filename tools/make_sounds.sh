#!/usr/bin/env bash
# Synthesises every sound effect and music loop of the game with sox and writes
# them, together with the manifest sounds.json, into assets/audio/.
#
#   tools/make_sounds.sh            (run from anywhere inside the repository)
#
# Effects: mono, 22050 Hz, 16-bit WAV, normalised to -1 dBFS, faded at both ends.
# Music:   mono, 22050 Hz Ogg Vorbis (quality 3), seamless loops.
#
# Every sox call runs in repeatable mode (-R), so noise and dither are seeded
# and a second run writes the same files. Any clipping reported by sox stops
# the script.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/assets/audio"
RATE=22050

ogg_help="$(sox --help-format ogg 2>/dev/null || true)"
if ! command -v sox >/dev/null || [[ $ogg_help != *vorbis* ]]; then
    echo "sox with Ogg Vorbis support not found; installing it" >&2
    apt-get install -y sox libsox-fmt-all >&2
fi

T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
mkdir -p "$OUT" "$T/seg"
rm -f "$OUT"/*.wav "$OUT"/*.ogg "$OUT/sounds.json"

F32=(-e floating-point -b 32)

# ---------------------------------------------------------------------------
# sox helpers
# ---------------------------------------------------------------------------

# sx ARGS...: sox in repeatable mode; fails on errors and on clipping.
sx() {
    local err
    if ! err="$(sox -R -V2 "$@" 2>&1 >/dev/null)"; then
        printf 'sox failed: sox %s\n%s\n' "$*" "$err" >&2
        exit 1
    fi
    if grep -qi 'clip' <<<"$err"; then
        printf 'sox clipped: sox %s\n%s\n' "$*" "$err" >&2
        exit 1
    fi
}

# syn OUT EFFECTS...: generate a new mono float file from nothing.
syn() { local out=$1; shift; sx -r "$RATE" -c 1 -n "${F32[@]}" "$out" "$@"; }

# fx IN OUT EFFECTS...: process a file.
fx() { local in=$1 out=$2; shift 2; sx "$in" "${F32[@]}" "$out" "$@"; }

# mix OUT VOL1 IN1 VOL2 IN2 ...: sum files, each scaled by its volume.
mix() {
    local out=$1; shift
    local args=()
    while (($#)); do args+=(-v "$1" "$2"); shift 2; done
    sx -m "${args[@]}" "${F32[@]}" "$out"
}

# at IN SECONDS OUT: delay a file by SECONDS of leading silence.
at() { fx "$1" "$3" pad "$2"; }

# hit OUT DUR SYNTH-ARGS...: a one-shot with a 4 ms attack and an exponential
# decay over DUR.
hit() { local out=$1 dur=$2; shift 2; syn "$out" synth "$dur" "$@" fade q 0.004 fade l 0 -0 "$dur"; }

# calc EXPR: floating-point arithmetic.
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }

# ---------------------------------------------------------------------------
# manifest
# ---------------------------------------------------------------------------

NAMES=()
declare -A FILE KIND

# register NAME FILE KIND
register() { NAMES+=("$1"); FILE[$1]=$2; KIND[$1]=$3; }

# finish NAME IN: write IN as the effect NAME.wav (DC removed, faded, normalised).
finish() {
    local name=$1 in=$2
    sx "$in" -r "$RATE" -c 1 -e signed-integer -b 16 "$OUT/$name.wav" \
        highpass 25 fade q 0.003 -0 0.015 gain -n -1
    register "$name" "$name.wav" sfx
}

# ---------------------------------------------------------------------------
# building blocks for effects
# ---------------------------------------------------------------------------

# thump OUT DUR F1 F2: a falling sine, the body of every impact.
thump() { hit "$1" "$2" sine "$3/$4"; }

# burst OUT DUR COLOUR FILTERS...: a decaying noise burst.
# Noise is taken down 6 dB first so that filters cannot overshoot.
burst() { local out=$1 dur=$2 col=$3; shift 3; syn "$out" synth "$dur" "$col" gain -6 "$@" fade l 0.001 -0 "$dur"; }

# bell OUT DUR F...: inharmonic partials that ring and decay together.
bell() {
    local out=$1 dur=$2; shift 2
    local args=(synth "$dur" sine "$1"); shift
    local f
    for f in "$@"; do args+=(synth "$dur" sine mix "$f"); done
    syn "$out" "${args[@]}" fade q 0.002 fade l 0 -0 "$dur"
}

# whoosh OUT DUR F1 F2 Q COLOUR: a band of noise whose centre glides from F1 to
# F2 (Hz), swelling in and dying away. The glide is made of overlapping
# slices of band-passed noise, each centred a little further along.
whoosh() {
    local out=$1 dur=$2 f1=$3 f2=$4 q=$5 col=$6
    local n=10 i f len start ins=()
    len="$(calc "2 * $dur / ($n + 1)")"
    for ((i = 0; i < n; i++)); do
        f="$(calc "$f1 * exp(log($f2 / $f1) * $i / ($n - 1))")"
        start="$(calc "$i * $dur / ($n + 1)")"
        syn "$out.s$i.wav" synth "$len" "$col" gain -6 bandpass "$f" "$q" \
            fade h "$(calc "$len / 2")" -0 "$(calc "$len / 2")" pad "$start"
        ins+=(0.5 "$out.s$i.wav")
    done
    mix "$out.m.wav" "${ins[@]}"
    fx "$out.m.wav" "$out" fade h "$(calc "$dur * 0.3")" -0 "$(calc "$dur * 0.6")"
}

# voice OUT DUR F1 F2 FORMANT1 FORMANT2 RASP: a short synthetic grunt, a swept
# sawtooth through two formant filters; RASP (Hz) roughens it, 0 for none.
voice() {
    local out=$1 dur=$2 f1=$3 f2=$4 fa=$5 fb=$6 rasp=$7
    local src="$out.src.wav"
    syn "$out.saw.wav" synth "$dur" sawtooth "$f1/$f2"
    syn "$out.air.wav" synth "$dur" pinknoise
    mix "$src" 0.85 "$out.saw.wav" 0.15 "$out.air.wav"
    if [[ $rasp != 0 ]]; then fx "$src" "$src.r.wav" tremolo "$rasp" 40; mv "$src.r.wav" "$src"; fi
    fx "$src" "$out.a.wav" bandpass "$fa" 3q
    fx "$src" "$out.b.wav" bandpass "$fb" 4q
    fx "$src" "$out.c.wav" gain -6 lowpass 400
    mix "$out.m.wav" 0.45 "$out.a.wav" 0.3 "$out.b.wav" 0.25 "$out.c.wav"
    fx "$out.m.wav" "$out" fade h 0.015 -0 "$(calc "$dur * 0.6")"
}

# ---------------------------------------------------------------------------
# effects
# ---------------------------------------------------------------------------

make_ui() {
    # ButtonClick: a short bright tick.
    hit "$T/a.wav" 0.03 square 1800
    hit "$T/b.wav" 0.07 sine 900
    mix "$T/o.wav" 0.45 "$T/a.wav" 0.55 "$T/b.wav"
    finish ButtonClick "$T/o.wav"

    # ButtonStart: confirm, two rising notes.
    hit "$T/a.wav" 0.10 triangle %7 synth 0.10 sine mix %19
    hit "$T/b.wav" 0.28 triangle %14 synth 0.28 sine mix %26
    at "$T/b.wav" 0.07 "$T/bp.wav"
    mix "$T/o.wav" 0.5 "$T/a.wav" 0.5 "$T/bp.wav"
    finish ButtonStart "$T/o.wav"

    # ButtonBack: the confirm turned downwards.
    hit "$T/a.wav" 0.09 triangle %14 synth 0.09 sine mix %26
    hit "$T/b.wav" 0.20 triangle %7 synth 0.20 sine mix %19
    at "$T/b.wav" 0.07 "$T/bp.wav"
    mix "$T/o.wav" 0.5 "$T/a.wav" 0.5 "$T/bp.wav"
    finish ButtonBack "$T/o.wav"

    # CharSelect: a quick upward swipe and a tick.
    syn "$T/a.wav" synth 0.12 square 660/1320 gain -6 lowpass 3000 fade q 0.004 fade l 0 -0 0.12
    hit "$T/b.wav" 0.14 sine 1320
    at "$T/b.wav" 0.04 "$T/bp.wav"
    mix "$T/o.wav" 0.5 "$T/a.wav" 0.5 "$T/bp.wav"
    finish CharSelect "$T/o.wav"

    # HandPointer: a soft two-tone "go on".
    hit "$T/a.wav" 0.14 sine %10 synth 0.14 triangle mix %22
    hit "$T/b.wav" 0.22 sine %17 synth 0.22 triangle mix %29
    at "$T/b.wav" 0.10 "$T/bp.wav"
    mix "$T/o.wav" 0.5 "$T/a.wav" 0.5 "$T/bp.wav"
    finish HandPointer "$T/o.wav"
}

make_jingles() {
    # Up: level-up / attribute-raised chime, a C major arpeggio that rings.
    local i=0 n ins=()
    for n in 15 19 22 27; do
        hit "$T/n$i.wav" 0.45 sine "%$n" synth 0.45 sine mix "%$((n + 12))"
        at "$T/n$i.wav" "$(calc "$i * 0.07")" "$T/np$i.wav"
        ins+=(0.25 "$T/np$i.wav")
        i=$((i + 1))
    done
    mix "$T/o.wav" "${ins[@]}"
    fx "$T/o.wav" "$T/oe.wav" echo 0.8 0.6 90 0.25
    fx "$T/oe.wav" "$T/o2.wav" trim 0 0.78
    finish Up "$T/o2.wav"

    # LevelComplete: a short fanfare, three quick notes and a held major chord.
    i=0; ins=()
    for n in 3 7 10; do
        syn "$T/n$i.wav" synth 0.13 sawtooth "%$n" synth 0.13 square mix "%$n" gain -6 lowpass 2500 \
            fade q 0.004 -0 0.05
        at "$T/n$i.wav" "$(calc "$i * 0.11")" "$T/np$i.wav"
        ins+=(0.2 "$T/np$i.wav")
        i=$((i + 1))
    done
    syn "$T/c.wav" synth 0.62 sawtooth %3 synth 0.62 sawtooth mix %7 synth 0.62 sawtooth mix %10 \
        synth 0.62 sawtooth mix %15 gain -6 lowpass 2200 tremolo 6 15 fade q 0.01 -0 0.4
    at "$T/c.wav" 0.33 "$T/cp.wav"
    thump "$T/t.wav" 0.3 140 50
    at "$T/t.wav" 0.33 "$T/tp.wav"
    mix "$T/o.wav" "${ins[@]}" 0.3 "$T/cp.wav" 0.1 "$T/tp.wav"
    finish LevelComplete "$T/o.wav"

    # GameOver: three falling minor notes, the last one held and wavering.
    i=0; ins=()
    for n in -2 -6 -9; do
        local len=0.26
        [[ $n == -9 ]] && len=0.5
        syn "$T/n$i.wav" synth "$len" sawtooth "%$n" synth "$len" sawtooth mix "%$((n - 12))" \
            gain -6 lowpass 1100 tremolo 5 20 fade q 0.01 -0 "$(calc "$len * 0.5")"
        at "$T/n$i.wav" "$(calc "$i * 0.24")" "$T/np$i.wav"
        ins+=(0.3 "$T/np$i.wav")
        i=$((i + 1))
    done
    thump "$T/t.wav" 0.4 90 35
    at "$T/t.wav" 0.48 "$T/tp.wav"
    mix "$T/o.wav" "${ins[@]}" 0.1 "$T/tp.wav"
    finish GameOver "$T/o.wav"

    # Reward: a coin-like two-note ding with a sparkle.
    hit "$T/a.wav" 0.09 square %14 gain -6 lowpass 4000
    syn "$T/b.wav" synth 0.5 square %19 gain -6 lowpass 4000 fade q 0.004 fade l 0 -0 0.5
    at "$T/b.wav" 0.08 "$T/bp.wav"
    burst "$T/s.wav" 0.3 whitenoise highpass 6000 tremolo 22 80
    at "$T/s.wav" 0.1 "$T/sp.wav"
    mix "$T/o.wav" 0.4 "$T/a.wav" 0.45 "$T/bp.wav" 0.15 "$T/sp.wav"
    finish Reward "$T/o.wav"
}

make_pickups() {
    # ButtonStart2: an experience piece collected, a tiny rising sparkle.
    hit "$T/a.wav" 0.2 sine 1568/2093
    hit "$T/b.wav" 0.15 triangle 3136
    at "$T/b.wav" 0.03 "$T/bp.wav"
    mix "$T/o.wav" 0.6 "$T/a.wav" 0.4 "$T/bp.wav"
    finish ButtonStart2 "$T/o.wav"

    # ItemPickup: a generic rising blip.
    syn "$T/a.wav" synth 0.12 square 600/1200 gain -6 lowpass 3000 fade q 0.004 fade l 0 -0 0.12
    hit "$T/b.wav" 0.14 sine 1200
    at "$T/b.wav" 0.08 "$T/bp.wav"
    mix "$T/o.wav" 0.5 "$T/a.wav" 0.5 "$T/bp.wav"
    finish ItemPickup "$T/o.wav"

    # HealthPickup: a warm rising arpeggio and a gliding tone.
    local i=0 n ins=()
    for n in 3 7 10; do
        hit "$T/n$i.wav" 0.3 triangle "%$n" synth 0.3 sine mix "%$((n + 12))"
        at "$T/n$i.wav" "$(calc "$i * 0.08")" "$T/np$i.wav"
        ins+=(0.25 "$T/np$i.wav")
        i=$((i + 1))
    done
    syn "$T/g.wav" synth 0.26 sine 523/1046 fade h 0.05 -0 0.2
    at "$T/g.wav" 0.22 "$T/gp.wav"
    mix "$T/o.wav" "${ins[@]}" 0.25 "$T/gp.wav"
    finish HealthPickup "$T/o.wav"

    # WeaponPickup: a metallic "shing", rising ring over a bright hiss, and a click.
    syn "$T/r.wav" synth 0.32 sine 2000/2600 synth 0.32 sine mix 3100/3900 fade q 0.004 fade l 0 -0 0.32
    syn "$T/h.wav" synth 0.3 whitenoise gain -6 highpass 4000 fade h 0.08 -0 0.22
    hit "$T/c.wav" 0.03 square 900
    mix "$T/o.wav" 0.45 "$T/r.wav" 0.3 "$T/h.wav" 0.25 "$T/c.wav"
    finish WeaponPickup "$T/o.wav"
}

make_movement() {
    # FootStep: jump landing, a low thump with a gritty scuff.
    thump "$T/t.wav" 0.16 110 45
    burst "$T/n.wav" 0.09 brownnoise lowpass 1200
    burst "$T/c.wav" 0.015 whitenoise highpass 2500
    mix "$T/o.wav" 0.55 "$T/t.wav" 0.35 "$T/n.wav" 0.1 "$T/c.wav"
    finish FootStep "$T/o.wav"

    # FootStep1, FootStep2: lighter walking steps.
    thump "$T/t.wav" 0.08 140 70
    burst "$T/n.wav" 0.05 pinknoise bandpass 1500 1q
    mix "$T/o.wav" 0.6 "$T/t.wav" 0.4 "$T/n.wav"
    finish FootStep1 "$T/o.wav"
    thump "$T/t.wav" 0.08 120 60
    burst "$T/n.wav" 0.06 pinknoise bandpass 1100 1q
    mix "$T/o.wav" 0.6 "$T/t.wav" 0.4 "$T/n.wav"
    finish FootStep2 "$T/o.wav"

    # JumpUp: take-off, an upward whoosh over a short push-off.
    whoosh "$T/w.wav" 0.24 500 1400 1.5q pinknoise
    thump "$T/t.wav" 0.06 160 90
    mix "$T/o.wav" 0.8 "$T/w.wav" 0.2 "$T/t.wav"
    finish JumpUp "$T/o.wav"

    # Drop: a body hitting the ground, a heavy thud and a smaller bounce.
    thump "$T/t.wav" 0.3 85 35
    burst "$T/n.wav" 0.25 brownnoise lowpass 500
    syn "$T/s.wav" synth 0.2 pinknoise gain -6 bandpass 900 1q fade h 0.005 -0 0.18
    thump "$T/b.wav" 0.18 70 35
    at "$T/b.wav" 0.16 "$T/bp.wav"
    burst "$T/bn.wav" 0.12 brownnoise lowpass 600
    at "$T/bn.wav" 0.16 "$T/bnp.wav"
    mix "$T/o.wav" 0.4 "$T/t.wav" 0.25 "$T/n.wav" 0.1 "$T/s.wav" 0.15 "$T/bp.wav" 0.1 "$T/bnp.wav"
    finish Drop "$T/o.wav"
}

make_whooshes() {
    # Swings of punches and kicks.
    whoosh "$T/o.wav" 0.22 600 1500 1q pinknoise
    finish Whoosh "$T/o.wav"
    whoosh "$T/o.wav" 0.18 1000 2600 1q whitenoise
    finish Whoosh2 "$T/o.wav"
    whoosh "$T/w.wav" 0.32 700 350 0.8q pinknoise
    syn "$T/r.wav" synth 0.32 brownnoise gain -6 lowpass 300 fade h 0.1 -0 0.2
    mix "$T/o.wav" 0.75 "$T/w.wav" 0.25 "$T/r.wav"
    finish WhooshHeavy "$T/o.wav"
}

make_hits() {
    # PunchHit, PunchHit2: a noise crack, a smack and a low thump.
    thump "$T/t.wav" 0.16 160 55
    burst "$T/n.wav" 0.05 whitenoise lowpass 4000 highpass 600
    burst "$T/s.wav" 0.09 pinknoise bandpass 1800 1q
    mix "$T/o.wav" 0.5 "$T/t.wav" 0.3 "$T/n.wav" 0.2 "$T/s.wav"
    finish PunchHit "$T/o.wav"

    thump "$T/t.wav" 0.15 190 65
    burst "$T/n.wav" 0.04 whitenoise highpass 1000
    burst "$T/s.wav" 0.08 pinknoise bandpass 2400 1q
    mix "$T/o.wav" 0.5 "$T/t.wav" 0.3 "$T/n.wav" 0.2 "$T/s.wav"
    finish PunchHit2 "$T/o.wav"

    # KickHit: heavier and lower, slightly driven.
    thump "$T/t.wav" 0.22 120 42
    burst "$T/n.wav" 0.07 whitenoise lowpass 3000
    burst "$T/s.wav" 0.12 brownnoise lowpass 900
    mix "$T/m.wav" 0.5 "$T/t.wav" 0.25 "$T/n.wav" 0.25 "$T/s.wav"
    fx "$T/m.wav" "$T/o.wav" overdrive 5
    finish KickHit "$T/o.wav"

    # JumpKickHit: the biggest hit, a crack over a deep driven thump.
    thump "$T/t.wav" 0.3 140 38
    burst "$T/n.wav" 0.1 whitenoise highpass 800 lowpass 5000
    burst "$T/c.wav" 0.02 whitenoise highpass 3000
    burst "$T/s.wav" 0.16 brownnoise lowpass 800
    mix "$T/m.wav" 0.45 "$T/t.wav" 0.25 "$T/n.wav" 0.1 "$T/c.wav" 0.2 "$T/s.wav"
    fx "$T/m.wav" "$T/o.wav" overdrive 10
    finish JumpKickHit "$T/o.wav"

    # EnemyGroundPunchHit: a dull thud on a body lying on the ground.
    thump "$T/t.wav" 0.24 95 40
    burst "$T/n.wav" 0.14 brownnoise lowpass 700
    burst "$T/s.wav" 0.05 pinknoise bandpass 1200 1q
    mix "$T/o.wav" 0.5 "$T/t.wav" 0.3 "$T/n.wav" 0.2 "$T/s.wav"
    finish EnemyGroundPunchHit "$T/o.wav"

    # DefendHit: a blocked hit, a metallic clank.
    bell "$T/m.wav" 0.3 1250 1873 2731 3617
    burst "$T/n.wav" 0.04 whitenoise highpass 2500
    thump "$T/t.wav" 0.08 220 110
    mix "$T/o.wav" 0.55 "$T/m.wav" 0.3 "$T/n.wav" 0.15 "$T/t.wav"
    finish DefendHit "$T/o.wav"

    # DefendHit2: a second, lower and buzzier clank.
    bell "$T/m.wav" 0.28 950 1520 2290 3080
    fx "$T/m.wav" "$T/mt.wav" tremolo 45 30
    burst "$T/n.wav" 0.035 whitenoise highpass 2000
    thump "$T/t.wav" 0.09 180 90
    mix "$T/o.wav" 0.55 "$T/mt.wav" 0.3 "$T/n.wav" 0.15 "$T/t.wav"
    finish DefendHit2 "$T/o.wav"

    # EnemyDeath: a falling, rattling groan over a thud.
    syn "$T/a.wav" synth 0.55 sawtooth 260/70 gain -6 lowpass 900 tremolo 18 50 fade h 0.01 -0 0.4
    thump "$T/t.wav" 0.3 100 40
    burst "$T/n.wav" 0.2 brownnoise lowpass 600
    mix "$T/o.wav" 0.5 "$T/a.wav" 0.3 "$T/t.wav" 0.2 "$T/n.wav"
    finish EnemyDeath "$T/o.wav"
}

make_voices() {
    voice "$T/o.wav" 0.22 170 130 600 1000 0
    finish HitVoice "$T/o.wav"
    voice "$T/o.wav" 0.42 210 120 700 1150 25
    finish KnockDownVoice "$T/o.wav"
    voice "$T/o.wav" 0.7 220 80 750 1200 18
    finish DeathVoice "$T/o.wav"
    voice "$T/o.wav" 0.18 200 240 500 1500 0
    finish JumpVoice "$T/o.wav"
    voice "$T/o.wav" 0.22 120 95 550 900 30
    finish EnemyHitVoice "$T/o.wav"
}

make_weapons() {
    # WeaponSwing: a low heavy swish with a faint whistle.
    whoosh "$T/w.wav" 0.32 400 1100 1q pinknoise
    syn "$T/s.wav" synth 0.32 sine 900/600 fade h 0.1 -0 0.22
    mix "$T/o.wav" 0.85 "$T/w.wav" 0.15 "$T/s.wav"
    finish WeaponSwing "$T/o.wav"

    # WeaponHit: a wooden club landing, a knock over a thump.
    thump "$T/t.wav" 0.2 150 60
    bell "$T/k.wav" 0.12 420 680 1130
    burst "$T/n.wav" 0.04 whitenoise highpass 1500
    mix "$T/o.wav" 0.45 "$T/t.wav" 0.35 "$T/k.wav" 0.2 "$T/n.wav"
    finish WeaponHit "$T/o.wav"

    # WeaponHitMetal: a metal pipe landing, it rings.
    bell "$T/m.wav" 0.38 480 1210 2050 3170
    thump "$T/t.wav" 0.15 160 60
    burst "$T/n.wav" 0.04 whitenoise highpass 1200
    mix "$T/o.wav" 0.45 "$T/m.wav" 0.35 "$T/t.wav" 0.2 "$T/n.wav"
    finish WeaponHitMetal "$T/o.wav"

    # WeaponBreak: a splintering crack, several bursts over a thump.
    local ins=() i=0 piece
    for piece in "0 0.08 1500" "0.05 0.06 2500" "0.11 0.1 1800" "0.2 0.07 3000" "0.28 0.12 2200"; do
        set -- $piece
        burst "$T/b$i.wav" "$2" whitenoise highpass "$3" lowpass 7000
        at "$T/b$i.wav" "$1" "$T/bp$i.wav"
        ins+=(0.13 "$T/bp$i.wav")
        i=$((i + 1))
    done
    thump "$T/t.wav" 0.22 130 50
    bell "$T/k.wav" 0.15 380 610 990
    mix "$T/o.wav" "${ins[@]}" 0.2 "$T/t.wav" 0.15 "$T/k.wav"
    finish WeaponBreak "$T/o.wav"
}

make_props() {
    # CrateHit: a hollow wooden knock.
    bell "$T/k.wav" 0.15 310 520 870
    thump "$T/t.wav" 0.14 140 60
    burst "$T/n.wav" 0.03 pinknoise highpass 1000
    mix "$T/o.wav" 0.45 "$T/k.wav" 0.35 "$T/t.wav" 0.2 "$T/n.wav"
    finish CrateHit "$T/o.wav"

    # CrateBreak: a crate smashing, a crash and falling pieces.
    local ins=() i=0 piece
    for piece in "0 0.12 900 290" "0.07 0.08 1400 410" "0.15 0.07 1100 350" "0.24 0.06 1600 470" "0.33 0.05 1300 380"; do
        set -- $piece
        burst "$T/b$i.wav" "$2" whitenoise bandpass "$3" 1q
        bell "$T/k$i.wav" "$2" "$4" "$(calc "$4 * 1.68")"
        mix "$T/bk$i.wav" 0.6 "$T/b$i.wav" 0.4 "$T/k$i.wav"
        at "$T/bk$i.wav" "$1" "$T/bp$i.wav"
        ins+=(0.14 "$T/bp$i.wav")
        i=$((i + 1))
    done
    thump "$T/t.wav" 0.25 110 45
    mix "$T/o.wav" "${ins[@]}" 0.3 "$T/t.wav"
    finish CrateBreak "$T/o.wav"

    # BarrelHit: a hollow metal drum boom.
    thump "$T/t.wav" 0.32 180 150
    bell "$T/m.wav" 0.3 420 690 1150
    burst "$T/n.wav" 0.03 whitenoise highpass 1500
    mix "$T/o.wav" 0.5 "$T/t.wav" 0.35 "$T/m.wav" 0.15 "$T/n.wav"
    finish BarrelHit "$T/o.wav"
}

# ---------------------------------------------------------------------------
# music
# ---------------------------------------------------------------------------
#
# A piece is a phrase of bars of sixteen steps (sixteenth notes), STEP samples
# each. Every part (kick, snare, hats, bass, pad, arpeggio, lead) is a sequence
# of tokens "WHAT:STEPS" rendered as segments of exactly STEPS*STEP samples and
# concatenated, so all parts line up to the sample. Notes are semitones from
# A4 (sox's %N notation); "r" is a rest.
#
# To loop without a seam, the mixed phrase is played twice through the
# reverb and the second pass is kept: its start already carries the reverb
# tail of its own end.

# chord NAME: the root (semitones from A4, within octave 3) and the chord
# tones relative to it, e.g. "Am" -> "-12 0 3 7".
chord() {
    local name=$1 root q
    case ${name:0:2} in
        C\#|Db) root=-20; q=${name:2} ;;
        D\#|Eb) root=-18; q=${name:2} ;;
        F\#|Gb) root=-15; q=${name:2} ;;
        G\#|Ab) root=-13; q=${name:2} ;;
        A\#|Bb) root=-11; q=${name:2} ;;
        *)
            case ${name:0:1} in
                C) root=-21 ;; D) root=-19 ;; E) root=-17 ;; F) root=-16 ;;
                G) root=-14 ;; A) root=-12 ;; B) root=-10 ;;
            esac
            q=${name:1} ;;
    esac
    case $q in
        m) echo "$root 0 3 7" ;;
        7) echo "$root 0 4 10" ;;
        dim) echo "$root 0 3 6" ;;
        *) echo "$root 0 4 7" ;;
    esac
}

# degree ROOT I3 I5 DEGREE OCTAVE: a chord tone. Degrees: R root, T third,
# F fifth, O octave, L the fifth below; 0..6 walk the chord upwards
# (root, third, fifth, octave, ...).
degree() {
    local root=$1 i3=$2 i5=$3 d=$4 oct=$5 tones
    tones=(0 "$i3" "$i5")
    case $d in
        R) echo $((root + oct * 12)) ;;
        T) echo $((root + i3 + oct * 12)) ;;
        F) echo $((root + i5 + oct * 12)) ;;
        O) echo $((root + 12 + oct * 12)) ;;
        L) echo $((root + i5 - 12 + oct * 12)) ;;
        *) echo $((root + tones[d % 3] + (d / 3) * 12 + oct * 12)) ;;
    esac
}

# bar_notes CHORD OCTAVE PATTERN: turn a pattern of degree tokens into note tokens.
bar_notes() {
    local c oct=$2 tok d len out=()
    read -r -a c <<<"$(chord "$1")"
    for tok in $3; do
        d=${tok%%:*}; len=${tok##*:}
        if [[ $d == r ]]; then out+=("r:$len")
        else out+=("$(degree "${c[0]}" "${c[2]}" "${c[3]}" "$d" "$oct"):$len"); fi
    done
    echo "${out[*]}"
}

# drum_tokens PATTERN: "x..x...." -> "x:3 x:5"; leading dots become a rest.
drum_tokens() {
    local p=$1 i ch cur="" len=0 out=()
    for ((i = 0; i < ${#p}; i++)); do
        ch=${p:i:1}
        if [[ $ch == . ]]; then
            len=$((len + 1))
        else
            if ((len > 0)); then out+=("${cur:-r}:$len"); fi
            cur=$ch; len=1
        fi
    done
    if ((len > 0)); then out+=("${cur:-r}:$len"); fi
    echo "${out[*]}"
}

# kit DIR: the drum one-shots of one piece.
kit() {
    local d=$1
    mkdir -p "$d"
    thump "$d/k.wav" 0.28 150 42
    thump "$d/K.wav" 0.32 170 38
    burst "$d/sn.wav" 0.18 whitenoise highpass 1500 lowpass 8000
    hit "$d/st.wav" 0.1 triangle 190
    mix "$d/s.wav" 0.65 "$d/sn.wav" 0.35 "$d/st.wav"
    fx "$d/s.wav" "$d/g.wav" vol 0.35
    burst "$d/h.wav" 0.05 whitenoise highpass 6500
    burst "$d/o.wav" 0.16 whitenoise highpass 5500
}

# fit IN N OUT: cut or pad a one-shot to exactly N samples.
fit() { fx "$1" "$3" pad 0 "${2}s" trim 0 "${2}s" fade t 0 -0 64s; }

# silence N OUT
silence() { syn "$2" trim 0 "${1}s"; }

# segment INSTR WHAT N: render one token of an instrument; prints the file.
segment() {
    local ins=$1 what=$2 n=$3 key f notes args=()
    key="${ins}_${what//[,-]/_}_$n"
    f="$T/seg/$key.wav"
    if [[ ! -f $f ]]; then
        if [[ $what == r ]]; then
            silence "$n" "$f"
        else
            case $ins in
                drum)
                    fit "$KIT/$what.wav" "$n" "$f" ;;
                bass)
                    syn "$f" synth "${n}s" "$BASS_WAVE" "%$what" synth "${n}s" sine mix "%$what" \
                        gain -6 lowpass "$BASS_CUT" fade h 0.004 -0 "$((n * 6 / 10))s" ;;
                pad)
                    IFS=, read -r -a notes <<<"$what"
                    args=(synth "${n}s" triangle "%${notes[0]}")
                    local x
                    for x in "${notes[@]:1}"; do args+=(synth "${n}s" triangle mix "%$x"); done
                    syn "$f" "${args[@]}" gain -6 lowpass 1800 tremolo 5 12 \
                        fade h "$((n / 8))s" -0 "$((n / 4))s" ;;
                arp)
                    # pluck only runs at 44.1 kHz and up: make it at twice the rate.
                    sx -r $((RATE * 2)) -c 1 -n "${F32[@]}" -r "$RATE" "$f" synth "$((n * 2))s" pluck "%$what" \
                        gain -6 lowpass 3000 fade t 0.002 -0 "$((n * 2 / 5))s" rate "$RATE" ;;
                lead)
                    syn "$f" synth "${n}s" "$LEAD_WAVE" "%$what" 0 0 30 synth "${n}s" sine mix "%$what" \
                        gain -6 lowpass "$LEAD_CUT" fade q 0.005 -0 "$((n * 4 / 10))s" ;;
            esac
        fi
    fi
    echo "$f"
}

# track INSTR OUT TOKENS...: render a part.
track() {
    local ins=$1 out=$2 tok files=()
    shift 2
    for tok in $*; do
        files+=("$(segment "$ins" "${tok%%:*}" "$(( ${tok##*:} * STEP ))")")
    done
    sx "${files[@]}" "${F32[@]}" "$out"
}

# song NAME: render the piece described by the variables below into NAME.ogg.
#   STEP       samples per sixteenth note
#   CHORDS     one chord per bar
#   KICK SNARE HATS        drum patterns of one bar (16 characters)
#   KICK_FILL SNARE_FILL   the patterns of the phrase's last bar
#   BASS ARP LEAD          degree patterns of one bar, "" for none
#   LEAD_FROM  first bar (from 1) with the lead; LEAD_OCT its octave shift
#   BASS_WAVE BASS_CUT LEAD_WAVE LEAD_CUT  timbres
#   MIXVOL     volumes of kick snare hats bass pad arp lead
#   REVERB     reverberance in percent
song() {
    local name=$1 d="$T/$1" chords bars b c k=() s=() h=() bass=() pad=() arp=() lead=()
    local kp sp tones
    mkdir -p "$d"
    KIT="$d/kit"; kit "$KIT"
    read -r -a chords <<<"$CHORDS"
    bars=${#chords[@]}
    for ((b = 0; b < bars; b++)); do
        c=${chords[b]}
        kp=$KICK; sp=$SNARE
        if ((b == bars - 1)); then kp=$KICK_FILL; sp=$SNARE_FILL; fi
        k+=($(drum_tokens "$kp"))
        s+=($(drum_tokens "$sp"))
        h+=($(drum_tokens "$HATS"))
        bass+=($(bar_notes "$c" -1 "$BASS"))
        read -r -a tones <<<"$(chord "$c")"
        pad+=("$((tones[0] + tones[1])),$((tones[0] + tones[2])),$((tones[0] + tones[3])):16")
        if [[ -n $ARP ]]; then arp+=($(bar_notes "$c" 1 "$ARP")); else arp+=("r:16"); fi
        if [[ -n $LEAD ]] && ((b + 1 >= LEAD_FROM)); then lead+=($(bar_notes "$c" "$LEAD_OCT" "$LEAD")); else lead+=("r:16"); fi
    done
    track drum "$d/kick.wav" "${k[@]}"
    track drum "$d/snare.wav" "${s[@]}"
    track drum "$d/hats.wav" "${h[@]}"
    track bass "$d/bass.wav" "${bass[@]}"
    track pad "$d/pad.wav" "${pad[@]}"
    track arp "$d/arp.wav" "${arp[@]}"
    track lead "$d/lead.wav" "${lead[@]}"
    read -r -a v <<<"$MIXVOL"
    mix "$d/phrase.wav" "${v[0]}" "$d/kick.wav" "${v[1]}" "$d/snare.wav" "${v[2]}" "$d/hats.wav" \
        "${v[3]}" "$d/bass.wav" "${v[4]}" "$d/pad.wav" "${v[5]}" "$d/arp.wav" "${v[6]}" "$d/lead.wav"
    local len=$((bars * 16 * STEP))
    sx "$d/phrase.wav" "$d/phrase.wav" "${F32[@]}" "$d/twice.wav" reverb "$REVERB" 50 60 \
        trim "${len}s" "${len}s" gain -n -1.5
    sx "$d/twice.wav" -r "$RATE" -c 1 -C 3 "$OUT/$name.ogg"
    register "$name" "$name.ogg" music
}

make_music() {
    BASS_WAVE=triangle BASS_CUT=700 LEAD_WAVE=square LEAD_CUT=2500

    # Menu: 90 bpm, calm, A minor, plucked arpeggios over soft pads.
    STEP=3675
    CHORDS="Am F C G Am F Dm E"
    KICK="k.........k....."; KICK_FILL="k.........k...k."
    SNARE="........g......."; SNARE_FILL="........g.....gg"
    HATS="..h...h...h...h."
    BASS="R:8 F:6 R:2"
    ARP="0:2 1:2 2:2 3:2 4:2 3:2 2:2 1:2"
    LEAD=""; LEAD_FROM=1 LEAD_OCT=0
    MIXVOL="0.22 0.1 0.05 0.2 0.2 0.23 0"
    REVERB=70
    song Menu

    # Level1: 120 bpm, upbeat and heroic, A minor, driving eighth-note bass.
    STEP=2756
    CHORDS="Am F C G Am F C G Dm F G E"
    KICK="k.....k.k......."; KICK_FILL="k.....k.k.k.k.kk"
    SNARE="....s.......s..."; SNARE_FILL="....s.......ssss"
    HATS="h.h.h.h.h.h.h.h."
    BASS="R:2 R:2 O:2 R:2 R:2 R:2 O:2 F:2"
    ARP=""
    LEAD="3:4 2:2 3:2 4:4 3:2 2:2"; LEAD_FROM=5 LEAD_OCT=0
    BASS_WAVE=sawtooth BASS_CUT=900 LEAD_WAVE=square LEAD_CUT=2800
    MIXVOL="0.24 0.16 0.06 0.22 0.1 0 0.12"
    REVERB=35
    song Level1

    # Level2: 132 bpm, dark and tense, E minor, syncopated bass, sixteenth hats.
    STEP=2505
    CHORDS="Em Em C B Em Em C B Am C D B"
    KICK="k..k..k...k..k.."; KICK_FILL="k..k..k...k.kkkk"
    SNARE="....s.......s..."; SNARE_FILL="....s.......s.ss"
    HATS="hhhhhhhhhhhhhhhh"
    BASS="R:3 R:3 R:2 F:2 R:2 O:2 R:2"
    ARP=""
    LEAD="0:2 1:2 2:4 1:2 0:2 r:4"; LEAD_FROM=5 LEAD_OCT=1
    BASS_WAVE=sawtooth BASS_CUT=700 LEAD_WAVE=sawtooth LEAD_CUT=1500
    MIXVOL="0.24 0.15 0.05 0.24 0.12 0 0.12"
    REVERB=45
    song Level2

    # Level3: 150 bpm, intense, D minor, four-on-the-floor and open hats.
    STEP=2205
    CHORDS="Dm Dm Bb C Dm Dm Bb A Gm Gm Dm Dm Bb C A A"
    KICK="K...K...K...K..."; KICK_FILL="K...K...K.K.K.KK"
    SNARE="....s.......s..g"; SNARE_FILL="....s...s.s.ssss"
    HATS="hhohhhohhhohhhoh"
    BASS="R:2 R:1 R:1 O:2 R:2 R:2 R:1 R:1 O:2 F:2"
    ARP=""
    LEAD="3:2 3:2 4:2 3:2 2:4 1:2 2:2"; LEAD_FROM=5 LEAD_OCT=0
    BASS_WAVE=square BASS_CUT=800 LEAD_WAVE=square LEAD_CUT=3000
    MIXVOL="0.25 0.15 0.05 0.22 0.1 0 0.12"
    REVERB=30
    song Level3
}

# ---------------------------------------------------------------------------

make_ui
make_jingles
make_pickups
make_movement
make_whooshes
make_hits
make_voices
make_weapons
make_props
make_music

# "Music" is the level music that a level plays when it names none: the first level's loop.
register Music Level1.ogg music

{
    echo "{"
    i=0
    for name in "${NAMES[@]}"; do
        i=$((i + 1))
        sep=","; ((i == ${#NAMES[@]})) && sep=""
        len="$(soxi -D "$OUT/${FILE[$name]}")"
        printf '  "%s": { "file": "%s", "length": %s, "kind": "%s" }%s\n' \
            "$name" "${FILE[$name]}" "$len" "${KIND[$name]}" "$sep"
    done
    echo "}"
} >"$OUT/sounds.json"

echo "wrote ${#NAMES[@]} sounds to assets/audio/"
