#!/usr/bin/env python3
"""Compiles sources with clang, syntax only, with the warnings the GCC build treats as
errors. Reads the commands from a build's compile_commands.json: the product's folders,
or with --tests the tests, the benchmarks and the fuzz targets (those that were built).

usage: clang-check.py BUILD_DIR SOURCE_DIR [--tests] [-j N] [--clang clang++]
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

PRODUCT = ("base/", "core/", "platform/", "widgets/", "app/", "helpers/")
TESTS = ("tests/", "bench/", "fuzz/")
FLAGS = ["-fsyntax-only", "-Wsuggest-override", "-Woverloaded-virtual", "-Werror"]


def sources(build_dir, source_dir, folders):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    root = os.path.realpath(source_dir) + os.sep
    seen = set()
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        rel = path[len(root):] if path.startswith(root) else None
        if rel is None or not rel.startswith(folders) or path in seen:
            continue
        seen.add(path)
        yield e, path, rel


def clang_command(entry, path, clang):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = [clang]
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a in ("-c", path, entry["file"]):
            continue
        out.append(a)
    return out + FLAGS + [path]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build_dir")
    p.add_argument("source_dir")
    p.add_argument("-j", type=int, default=os.cpu_count() or 1)
    p.add_argument("--clang", default="clang++")
    p.add_argument("--tests", action="store_true", help="check tests/, bench/ and fuzz/ instead of the product")
    a = p.parse_args()
    kind = "test" if a.tests else "product"

    jobs = [(rel, entry["directory"], clang_command(entry, path, a.clang))
            for entry, path, rel in sources(a.build_dir, a.source_dir, TESTS if a.tests else PRODUCT)]
    if not jobs:
        print("no %s sources in %s/compile_commands.json" % (kind, a.build_dir))
        return 1

    def run(job):
        rel, cwd, cmd = job
        r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
        return rel, r.returncode, r.stdout + r.stderr

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.j) as pool:
        for rel, code, text in pool.map(run, sorted(jobs)):
            if code != 0:
                failed.append(rel)
                sys.stdout.write(text)
    print("clang: %d of %d %s sources failed" % (len(failed), len(jobs), kind))
    for rel in failed:
        print("  " + rel)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
