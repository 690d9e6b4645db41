#!/usr/bin/env python3
"""Makes the extension for one browser family: the shared sources and that family's manifest, as a folder to
load unpacked (and, for Firefox, an .xpi to install or sideload). There is no build step: the files are copied.

  pack.py chromium|firefox OUT_DIR [--xpi FILE] [--test-hooks FILE]

--test-hooks adds a script the tests use in place of the real print (it defines folioprintTestHooks),
loaded before the background; the example itself never has one."""
import argparse
import json
import pathlib
import shutil
import sys
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
SHARED = ["host.js", "job.js", "background.js", "popup.html", "popup.js", "popup.css"]
HOOKS = "test-hooks.js"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("family", choices=["chromium", "firefox"])
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--xpi", type=pathlib.Path)
    parser.add_argument("--test-hooks", type=pathlib.Path)
    args = parser.parse_args()

    manifest = json.loads((HERE / f"manifest.{args.family}.json").read_text(encoding="utf-8"))
    if args.out.exists():
        shutil.rmtree(args.out)
    args.out.mkdir(parents=True)
    for name in SHARED:
        shutil.copyfile(HERE / name, args.out / name)
    if args.test_hooks:
        shutil.copyfile(args.test_hooks, args.out / HOOKS)
        background = manifest["background"]
        if "service_worker" in background:
            (args.out / "test-background.js").write_text(
                f'importScripts("{HOOKS}", "{background["service_worker"]}");\n', encoding="utf-8")
            background["service_worker"] = "test-background.js"
        else:
            background["scripts"].insert(0, HOOKS)
    (args.out / "manifest.json").write_text(json.dumps(manifest, indent=2) + "\n", encoding="utf-8")
    if args.xpi:
        with zipfile.ZipFile(args.xpi, "w", zipfile.ZIP_DEFLATED) as xpi:
            for path in sorted(args.out.iterdir()):
                xpi.write(path, path.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
