"""Checks of the automation port's replies, called by qa_port_test.sh: check NAME PORT [ARGS]."""
import json
import socket
import sys
import time

STATE_KEYS = (
    "screen mode tool panel playing playhead duration selection alsoSelected notice bigPreview "
    "undo redo importing copying pictures recents zoom timeX0 mainClips captionsPending "
    "captionsError transcriptError posts postsError moments momentsError export saved exportSide "
    "exportFps exportFormat exportLevel templatePreview templatePicker name aspect transcribing "
    "busy framingOffer formatUndecided tourStep sampleBar podcastWindow captionsOptions "
    "recordSystem recordMic recordCursorFx cameraNames cameraLooking cameraPick cameraProblem "
    "recordingsDir reportDetails chaptersText chaptersNote chaptersError cameraLook recording "
    "countdown bar zoomBoxArmed feedbackStage postPlatform postsWriting voiceover saveStatus "
    "exportSize"
).split()
MAP_KEYS = ["scale", "viewport", "mouse", "items"]
PERF_KEYS = ["frames", "frameAverageMs", "frameWorstMs", "stallWorstMs", "stalls", "pictures",
             "pictureGapWorstMs"]


def fail(msg):
    sys.exit("FAIL: " + msg)


def connect(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=20)
    return s, s.makefile("rb")


def read_line(f):
    line = f.readline()
    if not line.endswith(b"\n"):
        fail(f"reply line not ended: {line[:80]!r}")
    return line[:-1].decode("utf-8")


def compact(text):
    """No white space between tokens, that is outside strings."""
    in_string = escaped = False
    for ch in text:
        if in_string:
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
        elif ch in " \t\r\n":
            return False
    return True


def keys(text):
    return list(json.loads(text).keys())


def check_state(text):
    if keys(text) != STATE_KEYS:
        fail(f"state keys differ: {keys(text)}")


def check_map(text):
    m = json.loads(text)
    if list(m) != MAP_KEYS:
        fail(f"map keys: {list(m)}")
    if len(m["viewport"]) != 2 or len(m["mouse"]) != 2 or not isinstance(m["items"], dict):
        fail(f"map shape: {text[:200]}")
    for k, v in m["items"].items():
        if len(v) != 8:
            fail(f"item {k} has {len(v)} numbers")


def check_perf(text):
    if keys(text) != PERF_KEYS:
        fail(f"perf keys: {keys(text)}")


def five_lines(port):
    s, f = connect(port)
    s.sendall(b"state\nMAP\n\tmap\r\nperf\nperf\n")
    lines = [read_line(f) for _ in range(5)]
    check_state(lines[0])
    if lines[1] != "{}":
        fail(f"MAP got {lines[1]!r}")
    check_map(lines[2])
    check_perf(lines[3])
    check_perf(lines[4])
    if json.loads(lines[4])["frames"] != 0:
        fail(f"second perf counted frames: {lines[4]}")
    for line in lines:
        if not compact(line):
            fail(f"reply not compact: {line[:120]}")
    s.close()


def kind_of(text):
    if text == "{}":
        return "none"
    k = keys(text)
    if k == STATE_KEYS:
        return "state"
    if k == MAP_KEYS:
        return "map"
    if k == PERF_KEYS:
        return "perf"
    if "schemaVersion" in k:
        return "project"
    return "?"


def two_clients(port):
    a_cmds = ["map", "state", "MAP", "project", "perf", "state"] * 5
    b_cmds = ["project", "MAP", "state", "map", "state", "perf"] * 5
    want = {"map": "map", "state": "state", "MAP": "none", "project": "project", "perf": "perf"}
    (a, fa), (b, fb) = connect(port), connect(port)
    # Interleaved writes, both clients ahead of their replies.
    for ca, cb in zip(a_cmds, b_cmds):
        a.sendall(ca.encode() + b"\n")
        b.sendall(cb.encode() + b"\n")
    # A third client's line that is not UTF-8 closes its connection only.
    bad, fbad = connect(port)
    bad.sendall(b"map\n\xff\xfe\nstate\n")
    if kind_of(read_line(fbad)) != "map":
        fail("the bad client's first line was not answered")
    if fbad.readline() != b"":
        fail("the connection stayed open after a line that is not UTF-8")
    for cmds, f, who in ((a_cmds, fa, "a"), (b_cmds, fb, "b")):
        got = [kind_of(read_line(f)) for _ in cmds]
        if got != [want[c] for c in cmds]:
            fail(f"client {who} got {got}")
    # Both still answer after the bad client went.
    for s, f in ((a, fa), (b, fb)):
        s.sendall(b"perf\n")
        if kind_of(read_line(f)) != "perf":
            fail("a good client stopped being answered")
        s.close()
    bad.close()


CENTRE = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
MAX_LINE = 4096
MAX_CONNECTIONS = 16


def closed_without_reply(f):
    """The server closed the connection without writing anything more."""
    try:
        return f.readline() == b""
    except ConnectionResetError:  # it closed with our bytes unread
        return True


def limits(port):
    # A line at the limit (line end excluded) is still a command.
    s, f = connect(port)
    s.sendall(b" " * MAX_LINE + b"\r\nperf\n")
    if read_line(f) != "{}" or kind_of(read_line(f)) != "perf":
        fail("a line at the length limit was not answered")
    s.close()
    # An endless line is cut off once past the limit, without waiting for a line end.
    s, f = connect(port)
    try:
        s.sendall(b"x" * (MAX_LINE * 64))
    except (BrokenPipeError, ConnectionResetError):
        pass
    if not closed_without_reply(f):
        fail("a line past the length limit kept its connection")
    s.close()
    # Connections past the limit are closed at once; the ones inside it go on being answered.
    for _ in range(50):  # earlier clients' threads may still be ending
        held = [connect(port) for _ in range(MAX_CONNECTIONS)]
        for c, _f in held:
            c.sendall(b"MAP\n")
        try:
            answered = all(fh.readline() == b"{}\n" for _c, fh in held)
        except ConnectionResetError:
            answered = False
        if answered:
            break
        for c, fh in held:
            fh.close()
            c.close()
        time.sleep(0.1)
    else:
        fail(f"{MAX_CONNECTIONS} clients at once were not all answered")
    extra, fextra = connect(port)
    try:
        extra.sendall(b"MAP\n")
    except (BrokenPipeError, ConnectionResetError):
        pass
    if not closed_without_reply(fextra):
        fail("a connection past the limit was served")
    fextra.close()
    extra.close()
    for c, fh in held:
        c.sendall(b"perf\n")
        if kind_of(read_line(fh)) != "perf":
            fail("a client inside the limit stopped being answered")
    held[0][1].close()
    held[0][0].close()
    for _ in range(50):  # once one has gone, a new client is served
        c, fh = connect(port)
        try:
            c.sendall(b"MAP\n")
            ok = fh.readline() == b"{}\n"
        except (BrokenPipeError, ConnectionResetError):
            ok = False
        fh.close()
        c.close()
        if ok:
            break
        time.sleep(0.1)
    else:
        fail("no client was served after one of the many went")
    for c, fh in held[1:]:
        fh.close()
        c.close()


def sample_project(port):
    s, f = connect(port)
    s.sendall(b"project\n")
    line = read_line(f)
    s.close()
    if not compact(line):
        fail("project reply not compact")
    p = json.loads(line)
    if p["name"] != "Podcast ep. 42 \u2014 the best part":
        fail(f"name {p['name']!r}")
    tracks = {t["id"]: t for t in p["tracks"]}
    order = {t["id"]: i for i, t in enumerate(p["tracks"])}
    if [t["name"] for t in p["tracks"]] != ["Captions", "Video 1", "Audio 1"]:
        fail(f"tracks {[t['name'] for t in p['tracks']]}")
    assets = p["assets"]
    want_assets = {
        "ep42": ("video", "ep42.mp4", 3492, 1920, 1080),
        "broll": ("video", "b-roll.mp4", 12, 1920, 1080),
        "music": ("audio", "lofi-beat.mp3", 120, None, None),
    }
    if sorted(assets) != sorted(want_assets):
        fail(f"assets {sorted(assets)}")
    for aid, (kind, name, dur, w, h) in want_assets.items():
        a = assets[aid]
        if (a["kind"], a["name"], a["duration"], a.get("width"), a.get("height"), a["src"],
                a["hasAudio"]) != (kind, name, dur, w, h, "local:" + aid, True):
            fail(f"asset {aid}: {a}")
    clips = list(p["clips"].values()) if isinstance(p["clips"], dict) else p["clips"]
    media = sorted((c for c in clips if c["type"] == "media"),
                   key=lambda c: (c["start"], order[c["trackId"]]))
    got = [(c["assetId"], tracks[c["trackId"]]["name"], c["start"], c["duration"], c["sourceIn"])
           for c in media]
    want = [("ep42", "Video 1", 0, 9, 1834), ("music", "Audio 1", 0, 27.5, 0),
            ("ep42", "Video 1", 9, 11, 1900), ("broll", "Video 1", 20, 7.5, 0)]
    if got != want:
        fail(f"media clips {got}")
    for c in media:
        if (c["origin"], c["transform"], c.get("motionBlur")) != ("user", CENTRE, True):
            fail(f"media clip {c['id']}")
    captions = sorted((c for c in clips if c["type"] == "caption"), key=lambda c: c["start"])
    phrases = ["So the real", "thing is", "this is insane", "honestly nobody", "talks about it",
               "until it's", "too late"]
    if [" ".join(w["text"] for w in c["words"]) for c in captions] != phrases:
        fail("caption words differ")
    start = 0.0
    for n, c in enumerate(captions):
        if (c["preset"], c["highlightColor"], tracks[c["trackId"]]["name"], c["origin"],
                c["transform"]) != ("highlight", "#ffd400", "Captions", "ai",
                                    dict(CENTRE, y=0.68)):
            fail(f"caption {c['id']}: {c}")
        # Back to back from 0; each word an equal share of its clip.
        duration = 3 + 0.6 * (n % 3)
        if c["start"] != start or c["duration"] != duration:
            fail(f"caption {n} at {c['start']} for {c['duration']}")
        share = duration / len(c["words"])
        for i, w in enumerate(c["words"]):
            if w["start"] != i * share or w["end"] != (i + 1) * share:
                fail(f"caption {n} word {i}: {w}")
        start += duration
    if len({c["id"] for c in clips}) != len(clips) or len(clips) != 11:
        fail(f"{len(clips)} clips")
    end = captions[-1]["start"] + captions[-1]["duration"]
    if abs(end - 24.6) > 1e-9:
        fail(f"captions end at {end}")


def main():
    name, port = sys.argv[1], int(sys.argv[2])
    checks = {"five-lines": five_lines, "two-clients": two_clients, "limits": limits,
              "sample-project": sample_project}
    checks[name](port)
    print("ok", name)


if __name__ == "__main__":
    main()
