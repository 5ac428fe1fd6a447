#!/usr/bin/python3
"""The user guide as one HTML page, for the packages: a browser opens it where
the guide.md beside it would show as plain text.

    guide_html.py GUIDE.md OUT.html

The pictures stay where the guide's links point (gallery/ beside it); the
headings get the ids the guide's own contents links name.
"""

import html
import os
import sys

import markdown

STYLE = """body { font: 16px/1.5 system-ui, sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; }
img { max-width: 100%; }
table { border-collapse: collapse; }
td, th { padding: 0.2em 0.5em; text-align: center; }
code, pre { font-family: ui-monospace, monospace; background: #f3f3f3; }
pre { padding: 0.5em; overflow-x: auto; }"""


def main():
    source, target = sys.argv[1:3]
    with open(source, encoding="utf-8") as file:
        text = file.read()
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "Vortelle")
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"], output_format="html")
    page = (f"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{html.escape(title)}</title>\n<style>\n{STYLE}\n</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n")
    with open(target + ".part", "w", encoding="utf-8") as file:
        file.write(page)
    os.replace(target + ".part", target)


if __name__ == "__main__":
    main()
