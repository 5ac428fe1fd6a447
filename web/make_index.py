"""The web edition's page: the studio's index.html with the web edition's
entry module, no per-run token, and the web edition's own lines. Every edit
must find its mark, so a changed studio page fails here rather than ship a
page that half fits."""
import sys

source, target = sys.argv[1], sys.argv[2]
page = open(source, encoding="utf-8").read()

edits = [
    ('  <meta name="vortelle-token" content="{{TOKEN}}">\n', ''),
    ('<title>vortelle studio</title>', '<title>Vortelle web</title>'),
    ('<script type="module" src="studio.js"></script>', '<script type="module" src="web.js"></script>'),
    ('<h1>vortelle studio <span id="effect-identity" class="identity"></span></h1>',
     '<h1>Vortelle web <span id="effect-identity" class="identity"></span>'
     ' <span id="engine" class="identity"></span></h1>'),
    ('    <p id="error" class="error" role="alert" hidden></p>\n',
     '    <p id="error" class="error" role="alert" hidden></p>\n'
     '    <p id="link-note" class="error" role="status" hidden></p>\n'),
    ('      <button type="button" id="reset"',
     '      <button type="button" id="link-copy" title="Copy a link that opens this look">Copy link</button>\n'
     '      <span class="status" id="link-status" role="status"></span>\n'
     '      <button type="button" id="reset"'),
    ('<p class="hint" id="export-path-hint">Inside the folder the studio was started in; its extension\n'
     '            follows the format.',
     '<p class="hint" id="export-path-hint">The name the browser saves the PNG under; its extension\n'
     '            follows the format. The web edition exports images; for loops, copy the command.'),
]
for old, new in edits:
    if page.count(old) != 1:
        sys.exit(f"make_index.py: {source} no longer holds {old.strip()[:60]!r} once")
    page = page.replace(old, new)
open(target, "w", encoding="utf-8").write(page)
