#!/usr/bin/env python3
"""Plain reference of the chapter builder's steps (passages, term weights, boundary scores,
chapter starts and groups) for the chapters benchmark. Reads a JSON file of [text, start, end]
words and the length, runs the steps `runs` times and prints the seconds of one run."""
import json
import math
import sys
import time

STOP = set("""a about above after again all also am an and any are as at be because been before
being below between both but by can could did do does doing down during each few for from
further get got had has have having he her here hers him his how i if in into is it its just
like me more most my myself no nor not now of off on once one only or other our ours out over
own same she should so some such than that the their theirs them then there these they this
those through to too under until up us very was we were what when where which while who whom
why will with would you your yours yourself gonna going go let lets okay ok yeah well right
really actually basically thing things something want need see look make makes know think say
come take way much many still even back first next today don't it's that's i'm we're you're
let's i'll we'll can't doesn't didn't isn't there's here's""".split())
CUES = set("ok now let next okay lets let's third lastly moving second finally alright another".split())
ENDS = (".", "!", "?", "\u061f", "\u0964", "\u2026", "\u3002", "\uff01", "\uff1f")


def word_char(c):
    o = ord(c)
    return (c.isalpha() or c.isnumeric() or c in "'\u2019" or 0x300 <= o <= 0x36F
            or (0x900 <= o <= 0xDFF and o not in (0x964, 0x965)))


def token(text):
    kept = "".join(c for c in text if word_char(c)).strip("'\u2019")
    return kept.lower()


def display(text):
    t = text.strip()
    a, b = 0, len(t)
    while a < b and not word_char(t[a]):
        a += 1
    while b > a and not word_char(t[b - 1]):
        b -= 1
    return t[a:b]


def stem(t):
    if len(t.encode()) <= 3 or any(ord(c) > 127 for c in t):
        return t
    if len(t) != 4 and t.endswith("ies"):
        return t[:-3] + "y"
    if t.endswith("s") and not t.endswith("ss") and not t.endswith("us"):
        t = t[:-2] if t.endswith(("sses", "xes", "ches", "shes")) else t[:-1]
    if len(t) > 5 and t.endswith("ing"):
        t = t[:-3]
        if len(t) >= 2 and t[-1] == t[-2] and not t.endswith(("ll", "ss")):
            t = t[:-1]
    elif len(t) >= 5 and t.endswith("ed"):
        t = t[:-2]
    if len(t) > 3 and t.endswith("e"):
        t = t[:-1]
    return t


def topic(t):
    n = len(t)
    long_enough = n >= 3 or (n == 2 and any(ord(c) > 127 for c in t))
    return long_enough and not t.isdigit()


def ends_sentence(text):
    t = text.strip()
    while t and t[-1] in "\"')]\u201d\u2019":
        t = t[:-1]
    return t.endswith(ENDS)


def passages_of(words):
    out, cur = [], None
    for i, (text, start, end) in enumerate(words):
        if cur is None:
            cur = {"words": [], "stems": [], "start": start, "end": end}
        cur["end"] = end
        d = display(text)
        if d:
            cur["words"].append(d)
        t = token(text)
        if topic(t) and t not in STOP:
            cur["stems"].append(stem(t))
        close = i + 1 == len(words) or ends_sentence(text)
        if not close:
            pause = words[i + 1][1] - end
            close = pause >= 1.2 if len(cur["words"]) < 30 else pause >= 0.4
        if close:
            out.append(cur)
            cur = None
    return out


def score(p, i, weight):
    n = len(p)
    t = p[i]["start"]
    w = min(30.0, t - p[0]["start"], p[-1]["end"] - t)
    lo = 0 if i < 3 else i - 2
    while lo > 0 and p[i - 1]["end"] - p[lo - 1]["start"] <= w:
        lo -= 1
    hi = i if i == n - 1 else i + 1
    while hi < n - 1 and p[hi]["end"] - t <= w:
        hi += 1
    left, right = {}, {}
    for k in range(lo, i):
        for s in p[k]["stems"]:
            left[s] = left.get(s, 0) + 1
    for k in range(i, hi + 1):
        for s in p[k]["stems"]:
            right[s] = right.get(s, 0) + 1
    within = sum(weight[s] * c * (c - 1) / 2 for s, c in left.items())
    within += sum(weight[s] * c * (c - 1) / 2 for s, c in right.items())
    across = sum(weight[s] * c * right.get(s, 0) for s, c in left.items())
    cohesion = 0.5 * within / (within + across) if within + across > 1e-9 else 0.15
    change = 0.06
    if left and right:
        dot = sum(weight[s] * c * weight[s] * right.get(s, 0) for s, c in left.items())
        ll = math.sqrt(sum((weight[s] * c) ** 2 for s, c in left.items()))
        rl = math.sqrt(sum((weight[s] * c) ** 2 for s, c in right.items()))
        change = 0.2 * (1 - dot / max(ll * rl, 1e-12))
    gap = max(t - p[i - 1]["end"], 0.0)
    pause = 0.5 * gap / 1.2 if gap < 1.2 else 0.5 + 0.5 * min(0.5 * (gap - 1.2), 1)
    cue = 0.1 if p[i]["words"] and token(p[i]["words"][0]) in CUES else 0.0
    return 0.2 * pause + min(w / 20, 1) * (cohesion + change) + cue


def chapters(words, d):
    p = passages_of(words)
    n = len(p)
    df = {}
    for q in p:
        for s in set(q["stems"]):
            df[s] = df.get(s, 0) + 1
    weight = {s: max(math.log((n + 1) / (c + 0.5)), 0.05) for s, c in df.items()}
    typical = min(max(d / 5, 30), 150)
    cands = [(p[i]["start"], score(p, i, weight)) for i in range(1, n)
             if p[i]["start"] >= 10 and d - p[i]["start"] >= 10]
    ordered = sorted(cands, key=lambda c: (-c[1], c[0]))
    threshold = 0.3
    if len(ordered) >= 8:
        mean = sum(c[1] for c in ordered) / len(ordered)
        sd = math.sqrt(sum((c[1] - mean) ** 2 for c in ordered) / len(ordered))
        threshold = max(mean + 0.5 * sd, 0.3)
    wanted = int(min(max(math.floor(d / typical + 0.5), 3), math.floor(d / 10)))
    starts = [0.0]
    for s, sc in ordered:
        if len(starts) >= wanted:
            break
        if sc >= threshold and all(abs(s - x) >= max(0.5 * typical, 10) for x in starts):
            starts.append(s)
    starts.sort()
    for _ in range(200):
        gap = None
        for i, s in enumerate(starts):
            nxt = starts[i + 1] if i + 1 < len(starts) else d
            if nxt - s > min(1.6 * typical + 30, 180):
                gap = (s, nxt)
                break
        if gap is None:
            break
        inset = max(0.4 * typical, 10)
        inside = [c for c in cands if gap[0] + inset <= c[0] <= gap[1] - inset]
        if not inside:
            break
        starts.append(max(inside, key=lambda c: (c[1], c[0]))[0])
        starts.sort()
    groups = [[] for _ in starts]
    for q in p:
        for k in range(len(starts) - 1, -1, -1):
            if q["start"] >= starts[k] - 1e-9:
                groups[k].append(q)
                break
    return starts, groups


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        data = json.load(f)
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    words = [tuple(w) for w in data["words"]]
    t0 = time.perf_counter()
    for _ in range(runs):
        starts, _ = chapters(words, data["length"])
    print((time.perf_counter() - t0) / runs, len(starts))


main()
