#!/usr/bin/python3
"""Reads the windows through AT-SPI as a screen reader does: roles, names, descriptions and
relations of the main window's controls, a status message reaching the status bar object,
the help box, and the preview window.

usage: test_accessibility_tree.py CORVELLA
Runs the program under the session bus it is given (dbus-run-session), with Qt's bridge on.
"""
import os
import subprocess
import sys
import tempfile
import unittest
import warnings

import pyatspi

from atspi_tree import descendants, find, one, poll, press

# pyatspi's wrappers name libatspi calls that newer releases deprecate.
warnings.filterwarnings("ignore", category=DeprecationWarning)

PROGRAM = None


def related(node, relation):
    names = []
    for r in node.getRelationSet():
        if r.getRelationType() == relation:
            names += [r.getTarget(i).name for i in range(r.getNTargets())]
    return names


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


class AccessibilityTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The accessibility bus and registry first, as a screen reader that is already running
        # has them: a bridge starting while they come up can miss them.
        pyatspi.Registry.getDesktop(0)
        cls.cache = tempfile.TemporaryDirectory()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_CACHE_HOME=cls.cache.name)
        cls.process = subprocess.Popen([PROGRAM], env=env)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "corvella" and app.childCount:
                    return app
            return None

        cls.app = poll("the program's tree", application)
        cls.window = poll("the main window", lambda: [n for n in descendants(cls.app) if n.name == "Corvella"][0])

    @classmethod
    def tearDownClass(cls):
        cls.process.kill()
        cls.process.wait()
        cls.cache.cleanup()

    def test_00_main_window_is_a_frame(self):
        self.assertEqual(self.window.getRole(), pyatspi.ROLE_FRAME)
        self.assertEqual(self.window.parent, self.app)

    def test_01_groups_are_named_by_their_titles(self):
        one(self.window, pyatspi.ROLE_PANEL, "联系图标生成")
        one(self.window, pyatspi.ROLE_PANEL, "代码")
        one(self.window, pyatspi.ROLE_PANEL, "旺旺在线状态查询(无法查询隐身用户)")
        one(self.window, pyatspi.ROLE_PANEL, "操作栏")

    def test_02_badge_samples_and_style_options_say_which_badge(self):
        for name, option, description in (
            ("样式1: 大图标, 和我联系", "风格1: 大图标, 和我联系", "点击选择风格1"),
            ("样式2: 小图标, 旺旺头像", "风格2: 小图标, 旺旺头像", "点击选择风格2"),
        ):
            sample = one(self.window, pyatspi.ROLE_IMAGE, name)
            self.assertTrue(showing(sample))
            self.assertEqual(sample.description, description)
            one(self.window, pyatspi.ROLE_RADIO_BUTTON, option)
        style1 = one(self.window, pyatspi.ROLE_RADIO_BUTTON, "风格1: 大图标, 和我联系")
        self.assertIn("请选择阿里旺旺图标风格:", related(style1, pyatspi.RELATION_LABELLED_BY))

    def test_03_code_kinds_are_labelled_by_their_prompt(self):
        for name, checked in (("HTML代码", True), ("UBB代码", False)):
            option = one(self.window, pyatspi.ROLE_RADIO_BUTTON, name)
            self.assertIn("请选择生成的代码:", related(option, pyatspi.RELATION_LABELLED_BY))
            self.assertEqual(option.getState().contains(pyatspi.STATE_CHECKED), checked)

    def test_04_query_picture_is_labelled_and_described(self):
        picture = one(self.window, pyatspi.ROLE_IMAGE, "未查询")
        self.assertIn("该用户当前状态:", related(picture, pyatspi.RELATION_LABELLED_BY))
        self.assertEqual(picture.description, "灰色图标, 给我留言")

    def test_05_only_pictures_inside_the_window_show(self):
        frame = self.window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        images = find(self.window, pyatspi.ROLE_IMAGE)
        shown = [image for image in images if showing(image)]
        self.assertEqual(len(images) - len(shown), 2)
        for image in shown:
            box = image.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.assertTrue(frame.x <= box.x and box.x + box.width <= frame.x + frame.width, image.name)

    def test_06_status_message_reaches_the_status_bar(self):
        bar = one(self.window, pyatspi.ROLE_STATUS_BAR, None)
        self.assertEqual(bar.name, "欢迎使用Velnora旗下Orvane系列软件..")
        press(one(self.window, pyatspi.ROLE_PUSH_BUTTON, "查询"))
        poll("the status message", lambda: bar.name == "请输入用户名")

    def test_07_help_box_carries_its_text(self):
        press(one(self.window, pyatspi.ROLE_PUSH_BUTTON, "帮助"))

        def box():
            for node in descendants(self.app):
                if node.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and node.name == "Orvane系列软件":
                    return node
            return None

        alert = poll("the help box", box)
        texts = [alert.description] + [n.name for n in descendants(alert)]
        self.assertTrue(any("本工具可帮助您快速简单生成阿里旺旺联系代码" in t for t in texts), texts)
        press(find(alert, pyatspi.ROLE_PUSH_BUTTON)[0])
        poll("the help box to close", lambda: not box())

    def test_08_preview_is_a_dialog_with_its_title(self):
        name = one(self.window, pyatspi.ROLE_TEXT, "请输入您的阿里旺旺用户名:")
        name.queryEditableText().setTextContents("someone")
        press(one(self.window, pyatspi.ROLE_PUSH_BUTTON, "生成代码"))
        code = one(self.window, pyatspi.ROLE_TEXT, "代码")
        poll("the generated code", lambda: code.queryText().characterCount > 0)
        press(one(self.window, pyatspi.ROLE_PUSH_BUTTON, "预览代码"))
        poll("the preview window", lambda: find(self.app, pyatspi.ROLE_DIALOG, "代码预览"))


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
