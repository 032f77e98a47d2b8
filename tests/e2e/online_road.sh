#!/usr/bin/env bash
# End to end between real processes: a room server and two players on the loopback.
#   online_road.sh BUILD_DIR road        the road: tuning, lobby, password room, each sees the
#                                        other's tuned car moving by the stream
#   online_road.sh BUILD_DIR server-lost the server dies mid-room: both players are back in the
#                                        garage with their progress kept, and meet again once
#                                        it is restarted
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
case_="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failures=0

expect() {  # FILE PATTERN WHAT
  if ! grep -qE "$2" "$out/$1"; then
    echo "FAILED: $3 (no line matching /$2/ in $1)"
    failures=$((failures + 1))
  fi
}

# The value stored under KEY in a preference file (the game writes one entry a block).
pref() {  # FILE KEY
  awk -v key="\"$2\"" '$1 == key":" { found = 1 } found && /"value"/ { sub(/.*"value": */, "");
    sub(/,$/, ""); print; exit }' "$1"
}

if [ "$case_" = road ]; then
  "$root/scripts/online-road" "$build" --out "$out" --timeout 90 >"$out/transcript.txt" 2>&1
  rc=$?
  [ $rc = 0 ] || { echo "FAILED: the road did not play to its end (exit $rc)"; failures=$((failures + 1)); }
  expect A.log 'Room "Road trip": 2 / 8 players, map City, locked' "A's room holds both players"
  expect B.log 'Room "Road trip": 2 / 8 players, map City, locked' "B joined A's room"
  expect A.log 'Canvas/Wallet: 20,000 \$' "A paid for the rims"
  # B sees A's tuned car: the red body A painted and the rim A bought.
  expect B.log "player #1's at .*body \(0\.8, 0\.05, 0\.05, 1\).*, rim 1" "B sees A's painted car on its new rims"
  # Names: the room list and the labels over the cars.
  expect A.log '#2 Sam' "A's room lists B by name"
  expect A.log "player #2's at .*name \"Sam\"" "A sees B's name over B's car"
  expect B.log "player #1's at .*name \"Alex\"" "B sees A's name over A's car"
  # The door A opened stands open on B's copy; the chat lines arrive under their senders' names.
  expect B.log "player #1's car: DoorFL open" "B sees A's door open"
  expect B.log 'Log: - ALEX: Hi Sam, follow me!' "B reads A's line"
  expect A.log 'Log: - SAM: On my way!' "A reads B's answer"
  expect A.log '\[road\] A back in the garage' "A left the room for the garage"
  expect B.log '\[road\] B back in the garage' "B left the room for the garage"
  # A sees B's car moved off its spawn point (z 0) by the stream.
  expect A.log "player #2's at \(-?[0-9.]+, (-?[1-9][0-9]*\.[0-9]|-?0\.[1-9])\)" "A sees B's car move"
elif [ "$case_" = server-lost ]; then
  "$root/scripts/online-road" "$build" --kill-server --out "$out" --timeout 90 >"$out/transcript.txt" 2>&1
  rc=$?
  [ $rc = 0 ] || { echo "FAILED: the meeting did not play to its end (exit $rc)"; failures=$((failures + 1)); }
  for p in A B; do
    expect $p.log '\[road\] back in the garage' "$p is back in the garage after the server died"
    expect $p.log '\[road\] met again' "$p met the other again once the server was back"
    # What the player had and chose is still in the preference file.
    name=Alex; [ $p = B ] && name=Sam
    for kv in "Coins=30000" "SizeFront0=1.1" "Nickname=\"$name\""; do
      got=$(pref "$out/$p.prefs.json" "${kv%%=*}")
      [ "$got" = "${kv#*=}" ] || { echo "FAILED: $p's ${kv%%=*} is '$got', not ${kv#*=}"; failures=$((failures + 1)); }
    done
  done
else
  echo "usage: online_road.sh BUILD_DIR road|server-lost" >&2
  exit 2
fi

if [ $failures -gt 0 ]; then
  echo "---- transcript ----"
  cat "$out/transcript.txt"
  echo "$failures check(s) failed"
  exit 1
fi
echo "online road ($case_): every check passed"
