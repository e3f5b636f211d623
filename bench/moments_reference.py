#!/usr/bin/env python3
"""Plain reference of the moments' candidates for the moments benchmark: sentences, every run
of whole sentences of 15 to 58 seconds with its text, word-list score, pause bonuses and
first-words title. Reads a JSON file of [text, start, end] words, runs `runs` times and prints
the seconds of one run."""
import json
import sys
import time

HOOKS = ["how", "why", "what", "when", "never", "always", "secret", "mistake", "truth", "best",
         "worst", "biggest", "nobody", "everyone", "most", "stop", "imagine", "here's",
         "the reason", "the problem", "the thing", "i learned", "i realized", "i realised",
         "the first", "number one", "one thing", "you need", "you should", "if you"]
STRONG = ["because", "money", "love", "hate", "crazy", "insane", "amazing", "terrible", "afraid",
          "fear", "failed", "failure", "success", "changed", "million", "percent", "free", "story",
          "remember", "believe", "important", "actually"]
FILLERS = ["you know", "kind of", "sort of", "i guess", "i mean", "yeah", "um", "uh",
           "or whatever", "and stuff"]
WEAK_OPENERS = {"so", "or", "and", "but", "then", "also", "yeah", "which", "right", "because"}


def hook_word_score(text, duration):
    lower = text.lower()
    words = lower.split()
    if not words:
        return 1.0
    opening = " ".join(words[:12])
    score = 5.5 if any(h in opening for h in HOOKS) else 4.0
    if "?" in opening:
        score += 0.8
    strong = sum(1 for s in STRONG if s in lower)
    fillers = sum(lower.count(f) for f in FILLERS)
    score += min(0.35 * strong, 1.4) - min(0.3 * fillers, 1.8)
    if any(c in "0123456789" for w in words for c in w):
        score += 0.4
    first = words[0]
    i, j = 0, len(first)
    while i < j and not first[i].isalnum():
        i += 1
    while j > i and not first[j - 1].isalnum():
        j -= 1
    if first[i:j] in WEAK_OPENERS:
        score -= 1.2
    if text.rstrip().endswith((".", "!", "?")):
        score += 0.5
    pace = len(words) / max(duration, 1.0)
    if pace >= 2.2:
        score += 0.6
    elif pace < 1.2:
        score -= 1.0
    score -= 0.8 * min(abs(duration - 35.0) / 35.0, 1.0)
    return min(max(score, 1.0), 10.0)


def title(text):
    words = text.split()
    t = " ".join(words[:7])
    while t and t[-1] in ",.:;":
        t = t[:-1]
    return t + "\u2026" if len(words) >= 8 else t


def candidates(words):
    sentences, first = [], 0
    for i, (text, start, end) in enumerate(words):
        t = text.rstrip()
        if (t and t[-1] in ".!?") or (i + 1 < len(words) and words[i + 1][1] - end >= 0.7) \
                or i + 1 == len(words):
            sentences.append((first, i))
            first = i + 1
    out = []
    for s in range(len(sentences)):
        a = sentences[s][0]
        for e in range(s, len(sentences)):
            b = sentences[e][1]
            duration = words[b][2] - words[a][1]
            if duration > 58:
                break
            if duration < 15:
                continue
            text = " ".join(w[0] for w in words[a:b + 1])
            before = 0.8 if a == 0 or words[a][1] - words[a - 1][2] >= 0.7 else 0.0
            after = 0.5 if b + 1 < len(words) and words[b + 1][1] - words[b][2] >= 0.7 else 0.0
            out.append((text, title(text), words[a][1], words[b][2],
                        min(10.0, hook_word_score(text, duration) + before + after)))
    return out


def main():
    words = json.load(open(sys.argv[1]))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    started = time.perf_counter()
    for _ in range(runs):
        found = candidates(words)
    print((time.perf_counter() - started) / runs)
    print(len(found), file=sys.stderr)


main()
