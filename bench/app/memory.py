#!/usr/bin/env python3
"""Steady memory of the client in the game scene beside a bare SDL2 program.

    bench/app/memory.py BUILD_DIR RESULT_JSON [FRAMES]

Starts a fresh reference server, runs the client offscreen on it (agrees to the terms,
waits for the game scene, then steps FRAMES frames, default 300) and reads its VmRSS and
VmHWM from /proc while it still runs; then does the same for bare-sdl-frame holding a
720x1280 software surface and one picture. Both are pinned to BENCH_CPUS (default 0,1).
Writes the figures in kilobytes as Google Benchmark JSON ("kilobytes" beside each run) for
scripts/bench-ratios: OrchardGameScene/VmRSS, OrchardGameScene/VmHWM, BareSdl/VmRSS and
BareSdl/VmHWM.
"""
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
PICTURE = os.path.join(ASSETS, "addressable/Assets/Orchard/Startup/Textures/loading_bg.png")


def memory_of(pid):
    """VmRSS and VmHWM of a running process, in kilobytes."""
    figures = {}
    with open(f"/proc/{pid}/status", encoding="utf-8") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                figures[key] = int(value.split()[0])
    return figures


def read_line(stream, seconds, what):
    ready, _, _ = select.select([stream], [], [], seconds)
    if not ready:
        raise RuntimeError(f"no answer within {seconds} s to {what}")
    line = stream.readline()
    if not line:
        raise RuntimeError(f"the program ended before answering {what}")
    return line.decode("utf-8", "replace").strip()


class Client:
    """The client under the automation driver, one request at a time."""

    def __init__(self, args):
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.next_id = 1

    def ask(self, request, seconds=120):
        request = dict(request, id=self.next_id)
        self.next_id += 1
        self.process.stdin.write((json.dumps(request) + "\n").encode())
        self.process.stdin.flush()
        answer = json.loads(read_line(self.process.stdout, seconds, request["cmd"]))
        if not answer.get("ok"):
            raise RuntimeError(f"{request} failed: {answer}")
        return answer

    def finish(self):
        try:
            self.ask({"cmd": "quit"}, seconds=30)
        finally:
            self.process.stdin.close()
            self.process.wait(timeout=30)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    build, result = sys.argv[1], sys.argv[2]
    frames = int(sys.argv[3]) if len(sys.argv) == 4 else 300
    cpus = os.environ.get("BENCH_CPUS", "0,1")
    pin = ["taskset", "-c", cpus] if cpus else []
    devserver = os.path.join(build, "devserver/orchard-devserver")
    client = os.path.join(build, "app/orchard")
    bare = os.path.join(build, "bench/app/bare-sdl-frame")
    for program in (devserver, client, bare):
        if not os.access(program, os.X_OK):
            sys.exit(f"memory.py: build {program} first")

    work = tempfile.mkdtemp(prefix="orchard-memory-")
    server = None
    try:
        subprocess.run([devserver, "--init", os.path.join(work, "server")], check=True,
                       stdout=subprocess.DEVNULL)
        server = subprocess.Popen(pin + [devserver, "--config", os.path.join(work, "server/devserver.json")],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        banner = read_line(server.stdout, 10, "the server's start")
        if not banner.startswith("listening on "):
            raise RuntimeError(f"the server said {banner!r}")

        game = Client(pin + [client, "--offscreen", "--automation", "--no-sound", "--assets", ASSETS,
                             "--settings", os.path.join(work, "server/client-settings.json"),
                             "--data", os.path.join(work, "client")])
        try:
            agree = "//UIPrivacyPopup/panel/agreeButton"
            game.ask({"cmd": "wait", "path": agree, "timeout": 60})
            game.ask({"cmd": "frames", "n": 30})  # the popup's opening
            game.ask({"cmd": "click", "path": agree})
            game.ask({"cmd": "wait", "scene": "GameScene", "timeout": 120})
            game.ask({"cmd": "frames", "n": frames})
            orchard = memory_of(game.process.pid)
        finally:
            game.finish()

        held = subprocess.Popen(pin + [bare, "--offscreen", PICTURE, "--hold"], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            if read_line(held.stdout, 30, "the bare picture") != "drawn":
                raise RuntimeError("bare-sdl-frame drew nothing")
            baseline = memory_of(held.pid)
        finally:
            held.stdin.close()
            held.wait(timeout=30)
    finally:
        if server:
            server.terminate()
            server.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)

    benchmarks = []
    for name, figures in (("OrchardGameScene", orchard), ("BareSdl", baseline)):
        for key in ("VmRSS", "VmHWM"):
            benchmarks.append({"name": f"{name}/{key}", "run_type": "iteration", "kilobytes": figures[key]})
    print(f"game scene after {frames} frames: VmRSS {orchard['VmRSS'] / 1024:.1f} MB, "
          f"VmHWM {orchard['VmHWM'] / 1024:.1f} MB")
    print(f"bare SDL2 program: VmRSS {baseline['VmRSS'] / 1024:.1f} MB, VmHWM {baseline['VmHWM'] / 1024:.1f} MB")
    print(f"difference: VmRSS {(orchard['VmRSS'] - baseline['VmRSS']) / 1024:+.1f} MB, "
          f"VmHWM {(orchard['VmHWM'] - baseline['VmHWM']) / 1024:+.1f} MB")
    with open(result, "w", encoding="utf-8") as f:
        json.dump({"benchmarks": benchmarks}, f, indent=1)


if __name__ == "__main__":
    main()
