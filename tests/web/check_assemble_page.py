"""The page's assembly makes an ES module a classic script that defines its one export, and
refuses a module it cannot make one of, naming it.

    check_assemble_page.py ASSEMBLE_PAGE NODE"""
import os
import subprocess
import sys
import tempfile

assemble_path, node = sys.argv[1:3]
sys.path.insert(0, os.path.dirname(os.path.abspath(assemble_path)))
import assemble_page  # noqa: E402

# What the classic script leaves in its global, run as a page runs it; None where it is refused.
CASES = [
    # Module code is strict, and stays so.
    ("const t=(function(){return this===undefined})();export{t as Strict};", "Strict", "true"),
    ("let q=2;const s=q*3;export{s as Seen};\n//# sourceMappingURL=seen.mjs.map\n", "Seen", "6"),
    ('import{x}from"./x.mjs";const t=x;export{t as Thing};', None, None),
    ("const t=1;export{t as Thing};export{t as Other};", None, None),
    ("const t=1;", None, None),
]

failures = []
with tempfile.TemporaryDirectory() as folder:
    for number, (module, name, value) in enumerate(CASES):
        path = os.path.join(folder, f"case{number}.mjs")
        with open(path, "w", encoding="utf-8") as source:
            source.write(module)
        try:
            script = assemble_page.module_as_script(path)
        except SystemExit as refusal:
            if name is not None or path not in str(refusal):
                failures.append(f"case {number}: refused with {refusal}")
            continue
        if name is None:
            failures.append(f"case {number}: not refused")
            continue
        probe = f"{script}\nconsole.log(JSON.stringify(globalThis.{name}));"
        shown = subprocess.run([node, "-e", probe], capture_output=True, text=True)
        if shown.stdout.strip() != value:
            failures.append(f"case {number}: {name} is {shown.stdout.strip() or shown.stderr}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
