#!/usr/bin/python3
"""What Orca itself speaks as the main window talks: each status message, the query's result
however soon it follows the last, the failure's reason without its address, Generate's note
and a message box's text. Orca runs with speech-dispatcher's dummy output and its debug log,
where it writes each utterance as it is about to speak it ("SPEECH OUTPUT: '...'").

usage: test_orca_speech.py SPOKEN_WINDOW_CHILD
Runs under a session bus of its own (dbus-run-session) on the test display.
"""
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse
import warnings

import pyatspi

from atspi_tree import descendants, find, one, poll, press

warnings.filterwarnings("ignore", category=DeprecationWarning)

PROGRAM = None
# The status address's answers, by the name asked.
BADGES = {"on": "/img/77-19.gif", "off": "/img/77-18.gif", "bad": "/img/busy.png"}


class PresenceService(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        if "uid" in query:
            self.send_response(302)
            self.send_header("Location", BADGES[query["uid"][0]])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "image/gif")
        self.send_header("Content-Length", "6")
        self.end_headers()
        self.wfile.write(b"GIF89a")

    def log_message(self, *arguments):
        pass



class OrcaSpeech(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.TemporaryDirectory()
        home = cls.home.name
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(home, "config")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        # Speech goes nowhere; Orca logs what it hands over all the same.
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime,
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
        # The accessibility bus and registry first, as on a desktop.
        pyatspi.Registry.getDesktop(0)
        cls.log = os.path.join(home, "orca.log")
        cls.orca = subprocess.Popen(["orca", "--replace", "--debug", "--debug-file=" + cls.log], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll("Orca's first words", lambda: cls.spoken())

        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PresenceService)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d" % cls.server.server_address[1]
        cls.program = subprocess.Popen([PROGRAM, base], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.childCount and app.getChildAtIndex(0).name == "Corvella":
                    return app
            return None

        cls.app = poll("the program's tree", application)
        cls.window = cls.app.getChildAtIndex(0)
        # Orca has taken the window as the active one once it speaks its title.
        poll("Orca to find the window (it spoke %r)" % cls.spoken(), lambda: any("Corvella" in line for line in cls.spoken()))

    @classmethod
    def tearDownClass(cls):
        for process in (cls.program, cls.orca):
            process.kill()
            process.wait()
        cls.server.shutdown()
        cls.home.cleanup()

    @classmethod
    def spoken(cls):
        try:
            with open(cls.log, encoding="utf-8", errors="replace") as log:
                return re.findall(r"SPEECH OUTPUT: (.*)", log.read())
        except FileNotFoundError:
            return []

    def hear(self, action, *texts):
        """Runs action, then waits until Orca has spoken each text after it."""
        before = len(self.spoken())
        action()
        for text in texts:
            poll("Orca to speak %r (it spoke %r)" % (text, self.spoken()[before:]),
                 lambda: any(text in line for line in self.spoken()[before:]))
        return self.spoken()[before:]

    def query(self, name):
        def ask():
            one(self.window, pyatspi.ROLE_TEXT, "请输入旺旺用户名:").queryEditableText().setTextContents(name)
            press(one(self.window, pyatspi.ROLE_PUSH_BUTTON, "查询"))
        return ask

    def test_status_message_and_quick_results_are_spoken(self):
        self.hear(self.query(""), "请输入用户名")
        # The loopback service answers in a few milliseconds: the result follows its
        # "正在查询.." at once, and the next query's come soon after.
        self.hear(self.query("on"), "正在查询..", "当前查询的账号在线..")
        self.hear(self.query("off"), "正在查询..", "当前查询的账号离线或隐身..")

    def test_failure_is_spoken_without_its_address(self):
        said = self.hear(self.query("bad"), "查询失败: 回答的地址不是在线或离线的图片")
        self.assertFalse([line for line in said if "127.0.0.1" in line], said)

    def test_generate_says_it_generated(self):
        def generate():
            one(self.window, pyatspi.ROLE_TEXT, "请输入您的阿里旺旺用户名:").queryEditableText().setTextContents("someone")
            press(one(self.window, pyatspi.ROLE_PUSH_BUTTON, "生成代码"))
        self.hear(generate, "已生成代码")

    def test_message_box_text_is_spoken(self):
        self.hear(lambda: press(one(self.window, pyatspi.ROLE_PUSH_BUTTON, "帮助")), "本工具可帮助您快速简单生成阿里旺旺联系代码")

        def box():
            return [n for n in descendants(self.app)
                    if n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and n.name == "Orvane系列软件"]
        press(find(box()[0], pyatspi.ROLE_PUSH_BUTTON)[0])
        poll("the help box to close", lambda: not box())


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
