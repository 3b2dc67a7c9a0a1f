#!/usr/bin/env bash
# Whole-program benchmark of the headless game: the autoplay bot plays N levels
# (default 200) with sound off on a fresh data folder, and the script reports
# simulated seconds, wall seconds, their ratio and the peak resident size.
# Several counts, one run each, show whether memory stays flat over a long run:
#   bench/autoplay_bench.sh 100 1000 3000
# ALIBI_BENCH_SOUND=on keeps the sound on, so every line is spoken (by the
# recording fake, as headless) and the speech path is measured too.
# Needs GNU time (Debian package "time").
set -euo pipefail
cd "$(dirname "$0")/.."
counts=("${@:-200}")
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DALIBI_BUILD_TESTS=OFF -DALIBI_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target alibi >/dev/null
peaks=()
for levels in "${counts[@]}"; do
  data="$(mktemp -d)"
  trap 'rm -rf "$data"' EXIT
  # Sound off as the player would leave it: after the first start wrote its defaults.
  volume=0.0
  if [ "${ALIBI_BENCH_SOUND:-off}" = on ]; then volume=1.0; fi
  printf '%s\n' '{"cmd":"step"}' "{\"cmd\":\"set_pref\",\"key\":\"Sound_Volume\",\"type\":\"float\",\"value\":$volume}" |
    build/release/alibi --headless --automation --data-dir "$data" >/dev/null
  report="$(mktemp)"
  /usr/bin/time -f '%e %M %U' -o "$report" \
    taskset -c 0 build/release/alibi --headless --autoplay --levels "$levels" --quiet --data-dir "$data" >"$data/summary"
  read -r wall rss_kb user <"$report"
  rm -f "$report"
  sim="$(sed -n 's/.* in \([0-9.]*\) s of game time.*/\1/p' "$data/summary")"
  cat "$data/summary"
  awk -v sim="$sim" -v wall="$wall" -v user="$user" -v rss="$rss_kb" 'BEGIN {
    printf "simulated %.1f s in %.2f s wall (%.2f s user): %.0f simulated s per wall s; peak RSS %.1f MB\n",
           sim, wall, user, sim / wall, rss / 1024 }'
  peaks+=("$levels levels: $(awk -v rss="$rss_kb" 'BEGIN { printf "%.1f MB", rss / 1024 }')")
  rm -rf "$data"
done
if [ "${#counts[@]}" -gt 1 ]; then
  printf 'peak RSS by run length:'
  printf ' %s;' "${peaks[@]}"
  printf '\n'
fi
