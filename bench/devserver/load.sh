#!/usr/bin/env bash
# Throughput and tail latency of the reference server over HTTP on loopback, the server held
# to two cores and wrk on the others: the signed feed endpoint against the time service (a
# route that does no work), at 8 and at 64 connections. Prints wrk's figures and writes them
# as Google Benchmark JSON for scripts/bench-ratios: the time per request (1/throughput) as
# NoOpRoute/connections:N and SignedFeed/connections:N, the 99th percentile latency as
# NoOpRouteP99/connections:N and SignedFeedP99/connections:N, all in microseconds.
# Usage: bench/devserver/load.sh BUILD_DIR RESULT_JSON [SECONDS]
# BENCH_CPUS chooses the server's cores (default 0,1); WRK_CPUS wrk's (default: every core from
# 2 on, when the machine has more than three).
set -euo pipefail

build=${1:?usage: load.sh BUILD_DIR RESULT_JSON [SECONDS]}
result=${2:?usage: load.sh BUILD_DIR RESULT_JSON [SECONDS]}
seconds=${3:-5}
exe="$build/devserver/orchard-devserver"
sealer="$build/bench/devserver/devserver_seal_feed"
command -v wrk >/dev/null || { echo "wrk is missing: run scripts/setup" >&2; exit 1; }
[ -x "$exe" ] || { echo "build orchard-devserver first: $exe" >&2; exit 1; }
[ -x "$sealer" ] || { echo "build devserver_seal_feed first: $sealer" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed to read wrk's figures" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$exe" --init "$work" >/dev/null

server_cpus="${BENCH_CPUS-0,1}"
pin=()
[ -n "$server_cpus" ] && pin=(taskset -c "$server_cpus")
"${pin[@]}" "$exe" --config "$work/devserver.json" >"$work/out" 2>/dev/null &
server_pid=$!
for _ in $(seq 50); do grep -q '^listening on ' "$work/out" 2>/dev/null && break; sleep 0.1; done
base=$(sed -n 's/^listening on //p' "$work/out")
[ -n "$base" ] || { echo "the server did not start" >&2; exit 1; }

cores=$(nproc)
client_pin=()
if [ -n "${WRK_CPUS-}" ]; then
  client_pin=(taskset -c "$WRK_CPUS")
elif [ "$cores" -gt 3 ] && [ -n "$server_cpus" ]; then
  client_pin=(taskset -c "2-$((cores - 1))")
fi

# The feed bodies are sealed by our own envelope code, exactly as a client seals them, each
# under its own IV: the server refuses a body it has already seen, so every request wrk sends
# must be a new one. Each run gets bodies of its own, and each wrk thread every second one.
bodies=$((seconds * 50000))
"$sealer" "$work/devserver.json" "$((2 * bodies))" >"$work/all.lines"
head -n "$bodies" "$work/all.lines" >"$work/feed8.lines"
tail -n "$bodies" "$work/all.lines" >"$work/feed64.lines"

feed_script() {
  cat <<LUA
local threads = 0
function setup(thread)
  thread:set("id", threads)
  threads = threads + 1
end
function init(args)
  bodies = {}
  local n = 0
  for line in io.lines("$1") do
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
}

run() {  # NAME CONNECTIONS URL [SCRIPT]
  local name=$1 connections=$2 url=$3 script=${4:-}
  local args=(-t2 -c"$connections" -d"${seconds}s" --latency)
  [ -n "$script" ] && args+=(-s "$script")
  echo "== $name, $connections connections"
  "${client_pin[@]}" wrk "${args[@]}" "$url" | tee "$work/$name.$connections.txt" | grep -E "Requests/sec|99%|Non-2xx|Socket errors" || true
}
feed_script "$work/feed8.lines" >"$work/feed8.lua"
feed_script "$work/feed64.lines" >"$work/feed64.lua"
run NoOpRoute 8 "$base/v1/now"
run SignedFeed 8 "$base/api/pasture/feed" "$work/feed8.lua"
run NoOpRoute 64 "$base/v1/now"
run SignedFeed 64 "$base/api/pasture/feed" "$work/feed64.lua"

python3 - "$work" "$result" <<'PY'
import json, re, sys
work, result = sys.argv[1], sys.argv[2]
scale = {"us": 1.0, "ms": 1e3, "s": 1e6}
benchmarks = []
for name in ("NoOpRoute", "SignedFeed"):
    for connections in (8, 64):
        text = open(f"{work}/{name}.{connections}.txt").read()
        rate = float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
        value, unit = re.search(r"^\s+99%\s+([\d.]+)(us|ms|s)\s*$", text, re.M).groups()
        for suffix, micros in (("", 1e6 / rate), ("P99", float(value) * scale[unit])):
            benchmarks.append({"name": f"{name}{suffix}/connections:{connections}", "run_type": "iteration",
                               "real_time": micros, "time_unit": "us"})
        print(f"{name} at {connections} connections: {rate:.0f} req/s, p99 {value}{unit}")
json.dump({"benchmarks": benchmarks}, open(result, "w"), indent=1)
PY
