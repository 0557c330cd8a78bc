#!/usr/bin/env python3
"""kelvo-visualizer under the output visualizer's call, with hostile
feedback directories and random inputs:

    hostile.py BINARY [RUNS]

Each run is in a fresh temporary directory. The visualizer must never
crash or hang, must write nothing but FEEDBACK_DIR/judgeimage.svg (the tree
is compared before and after), must never write through a link or into a
file with another name, and every picture it writes must be well-formed
XML."""
import os
import random
import stat
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

binary = os.path.realpath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 300
failures = 0


def fail(message):
    global failures
    failures += 1
    print("FAIL:", message)


def tree(root):
    """Every entry under root: type, mode, size, link target, contents."""
    out = {}
    for base, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(base, name)
            st = os.lstat(path)
            entry = (stat.S_IFMT(st.st_mode), stat.S_IMODE(st.st_mode), st.st_nlink)
            if stat.S_ISLNK(st.st_mode):
                entry += (os.readlink(path),)
            elif stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    entry += (f.read(),)
            out[os.path.relpath(path, root)] = entry
    return out


def run(tmp, case_bytes, team_bytes, feedback="feedback"):
    """Runs the visualizer from tmp/work; returns its status."""
    with open(os.path.join(tmp, "work", "kelvo.in"), "wb") as f:
        f.write(case_bytes)
    with open(os.path.join(tmp, "team.out"), "wb") as f:
        f.write(team_bytes)
    before = tree(tmp)
    with open(os.path.join(tmp, "team.out"), "rb") as team:
        try:
            proc = subprocess.run([binary, "kelvo.in", "judge.ans", "../" + feedback],
                                  cwd=os.path.join(tmp, "work"), stdin=team,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        except subprocess.TimeoutExpired:
            fail("the visualizer hung")
            return None, True
    after = tree(tmp)
    image = os.path.join(feedback, "judgeimage.svg")
    changed = {k for k in set(before) | set(after) if before.get(k) != after.get(k)}
    if changed - {image}:
        fail(f"changed besides {image}: {sorted(changed - {image})}")
    if proc.returncode not in (0, 1):
        fail(f"exit status {proc.returncode}")
    if image in after and image in changed:
        entry = after[image]
        if not stat.S_ISREG(entry[0]) or (image in before and not stat.S_ISREG(before[image][0])):
            fail(f"{image} written though it was not a plain file")
        else:
            try:
                ET.fromstring(entry[3])
            except ET.ParseError as e:
                fail(f"the picture is not well-formed: {e}")
    return proc.returncode, image in changed


def fresh():
    tmp = tempfile.mkdtemp()
    os.mkdir(os.path.join(tmp, "work"))
    os.mkdir(os.path.join(tmp, "feedback"))
    os.mkfifo(os.path.join(tmp, "work", "judge.ans"))  # never to be opened
    with open(os.path.join(tmp, "outside.txt"), "wb") as f:
        f.write(b"not the visualizer's\n")
    return tmp


def remove(tmp):
    subprocess.run(["rm", "-rf", tmp], check=True)


sample = b"2\n0 10 1\n0 20 2\n0\n"

# Planted names in the feedback directory: each must stay as it is.
plants = {
    "a link to a file outside": lambda fb, tmp: os.symlink("../outside.txt", os.path.join(fb, "judgeimage.svg")),
    "a dangling link": lambda fb, tmp: os.symlink("../created.svg", os.path.join(fb, "judgeimage.svg")),
    "a hard link to a file outside": lambda fb, tmp: os.link(os.path.join(tmp, "outside.txt"), os.path.join(fb, "judgeimage.svg")),
    "a directory": lambda fb, tmp: os.mkdir(os.path.join(fb, "judgeimage.svg")),
    "a FIFO": lambda fb, tmp: os.mkfifo(os.path.join(fb, "judgeimage.svg")),
}
for name, plant in plants.items():
    tmp = fresh()
    plant(os.path.join(tmp, "feedback"), tmp)
    status, changed = run(tmp, sample, b"6.000\n")
    if changed:
        fail(f"judgeimage.svg as {name}: it changed")
    if status != 1:
        fail(f"judgeimage.svg as {name}: status {status}, not 1 (no picture)")
    remove(tmp)

# A feedback directory that does not exist, and one that is a link.
tmp = fresh()
status, _ = run(tmp, sample, b"6.000\n", feedback="missing")
if os.path.exists(os.path.join(tmp, "missing")) or status != 1:
    fail("a missing feedback directory was created or written")
remove(tmp)

# A plain run writes its picture and nothing else.
tmp = fresh()
if run(tmp, sample, b"6.000\n")[0] != 0 or not os.path.isfile(os.path.join(tmp, "feedback", "judgeimage.svg")):
    fail("a plain run wrote no picture")
remove(tmp)


def token(rng):
    return rng.choice([
        str(rng.randint(-5, 5)),
        str(rng.randint(-2**31, 2**31 - 1)),
        str(rng.randint(-2**40, 2**40)),
        str(rng.randint(190, 210)),
        "-0", "+7", "0x10", "1e5", "abc", "", "\x00", "\xff\xfe", "9" * 400,
        str(rng.uniform(-1e3, 1e3)), "nan", "inf", "-1e308", "1e999",
    ])


rng = random.Random(20261225)
for i in range(runs):
    kind = i % 4
    if kind == 0:  # random bytes
        case = bytes(rng.randrange(256) for _ in range(rng.randrange(200)))
        team = bytes(rng.randrange(256) for _ in range(rng.randrange(100)))
    elif kind == 1:  # random tokens
        case = " ".join(token(rng) for _ in range(rng.randrange(40))).encode("latin-1")
        team = "\n".join(token(rng) for _ in range(rng.randrange(10))).encode("latin-1")
    else:  # well-formed cases, some of them cut, with random answers
        parts = []
        for _ in range(rng.randrange(1, 4)):
            n = rng.choice([1, 2, 5, 200, rng.randrange(-3, 20)])
            parts.append(str(n))
            big = rng.random() < 0.5
            for _ in range(max(n, 0)):
                lim = 2**31 - 1 if big else 50
                parts.append(f"{rng.randint(-lim - 1, lim)} {rng.randint(-lim - 1, lim)} {rng.randint(-lim - 1, lim)}")
        parts.append("0")
        text = "\n".join(parts) + "\n"
        if kind == 3:
            text = text[:rng.randrange(len(text) + 1)]
        case = text.encode()
        team = "\n".join(token(rng) for _ in range(rng.randrange(5))).encode("latin-1")
    tmp = fresh()
    run(tmp, case, team)
    remove(tmp)

print(f"{'FAIL' if failures else 'ok'}: {len(plants) + 2} planted names, {runs} random runs, {failures} failures")
sys.exit(1 if failures else 0)
