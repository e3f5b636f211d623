# A stand-in for the web services the editor talks to, on loopback: every POST is kept as one
# JSON line in FOLDER/requests.log (every GET in FOLDER/gets.log), each answered as FOLDER/mode says at the time of the
# request (FOLDER/mode.GET or FOLDER/mode.POST first, when there): a status, "hold" (answer 201
# once FOLDER/release exists) or "silent" (never answer). A GET of a file under FOLDER/site gets
# that file. The chosen port goes to FOLDER/port.
import http.server
import json
import os
import sys
import time

folder = sys.argv[1]


def read_mode(method):
    for name in ("mode." + method, "mode"):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return open(path).read().strip()
    return "201"


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, method):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0) or 0))
        log = "requests.log" if method == "POST" else "gets.log"
        with open(os.path.join(folder, log), "a") as f:
            f.write(json.dumps({"method": method, "path": self.path,
                                "type": self.headers.get("Content-Type"),
                                "body": body.decode()}) + "\n")
        site = os.path.join(folder, "site")
        page = os.path.normpath(os.path.join(site, self.path.split("?")[0].lstrip("/")))
        if method == "GET" and page.startswith(site + os.sep) and os.path.isfile(page):
            out = open(page, "rb").read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(out)))
            self.end_headers()
            self.wfile.write(out)
            return
        mode = read_mode(method)
        if mode == "silent":
            time.sleep(120)
            return
        if mode == "hold":
            while not os.path.exists(os.path.join(folder, "release")):
                time.sleep(0.05)
            mode = "201"
        status = int(mode)
        data = {"data": {"id": "abc"}} if status < 300 else {"error": {"message": "Too \"long\""}}
        out = json.dumps(data).encode()
        self.send_response(status)
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)

    def do_GET(self):
        self.answer("GET")

    def do_POST(self):
        self.answer("POST")

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.replace(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
