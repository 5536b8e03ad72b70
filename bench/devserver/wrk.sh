#!/usr/bin/env bash
# Requests per second of the reference server over HTTP on loopback, with the server held to
# two cores: the signed feed endpoint against the time service (a route that does no work).
# Usage: bench/devserver/wrk.sh BUILD_DIR [SECONDS]
set -euo pipefail

build=${1:?usage: wrk.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
exe="$build/devserver/orchard-devserver"
command -v wrk >/dev/null || { echo "wrk is missing: run scripts/setup" >&2; exit 1; }
[ -x "$exe" ] || { echo "build orchard-devserver first: $exe" >&2; exit 1; }
[ -x "$build/bench/devserver/devserver_seal_feed" ] || { echo "build devserver_seal_feed first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed to seal the request" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$exe" --init "$work" >/dev/null

taskset -c 0,1 "$exe" --config "$work/devserver.json" >"$work/out" 2>/dev/null &
server_pid=$!
for _ in $(seq 50); do grep -q '^listening on ' "$work/out" 2>/dev/null && break; sleep 0.1; done
base=$(sed -n 's/^listening on //p' "$work/out")
[ -n "$base" ] || { echo "the server did not start" >&2; exit 1; }

# The feed bodies are sealed by our own envelope code, exactly as a client seals them, each
# under its own IV: the server refuses a body it has already seen, so every request wrk sends
# must be a new one. Each wrk thread takes every second body, so no two send the same one.
"$build/bench/devserver/devserver_seal_feed" "$work/devserver.json" "$((seconds * 40000))" >"$work/feed.lines"

cat >"$work/feed.lua" <<LUA
local threads = 0
function setup(thread)
  thread:set("id", threads)
  threads = threads + 1
end
function init(args)
  bodies = {}
  local n = 0
  for line in io.lines("$work/feed.lines") do
    if n % 2 == id then bodies[#bodies + 1] = line end
    n = n + 1
  end
  next_body = 1
end
function request()
  local body = bodies[next_body]
  next_body = next_body % #bodies + 1
  return wrk.format("POST", nil, {["Content-Type"] = "application/json"}, body)
end
LUA

cores=$(nproc)
client_cpus="2-$((cores - 1))"
[ "$cores" -gt 2 ] || client_cpus="0-$((cores - 1))"
echo "== no-op route: GET /v1/now"
taskset -c "$client_cpus" wrk -t2 -c16 -d"${seconds}s" "$base/v1/now"
echo "== signed feed: POST /api/pasture/feed"
taskset -c "$client_cpus" wrk -t2 -c16 -d"${seconds}s" -s "$work/feed.lua" "$base/api/pasture/feed"
# Every feed answered with code 0 is one feeding on the account: show that the load was real.
# Past the sealed bodies wrk starts over, and the server refuses those repeats (code 1006).
python3 - "$work/devserver.json" "$base" <<'PY'
import json, sys, urllib.request
config = json.load(open(sys.argv[1]))
request = urllib.request.Request(sys.argv[2] + "/admin/user", data=b'{"device_id":"wrk-load"}',
                                 headers={"X-Admin-Token": config["admin_token"], "Content-Type": "application/json"})
state = json.load(urllib.request.urlopen(request))
print("feedings booked on the load account:", state["total_feed_count"])
PY
