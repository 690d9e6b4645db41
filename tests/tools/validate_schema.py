#!/usr/bin/env python3
"""The settings schema, checked with a real validator: the committed copy is what the tool writes, the
documents the tool writes and the fixture documents are valid, and the faults editors should flag are not.

usage: validate_schema.py TOOL SCHEMA_FILE FIXTURE_FOLDER
"""
import copy
import json
import pathlib
import subprocess
import sys

import jsonschema

BOM = b"\xef\xbb\xbf"


def tool(*arguments):
    done = subprocess.run([TOOL, *arguments], capture_output=True, check=False)
    return done.returncode, done.stdout


def document(data):
    return json.loads(data[3:] if data.startswith(BOM) else data)


failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


TOOL, SCHEMA_FILE, FIXTURES = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])

code, written = tool("schema")
expect(code == 0, "schema exits with 0")
expect(written == SCHEMA_FILE.read_bytes(),
       f"{SCHEMA_FILE} is out of date: regenerate it with 'folioprint-settings schema > {SCHEMA_FILE.name}'")
schema = json.loads(written)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)


def valid(name, instance):
    errors = [e.message for e in validator.iter_errors(instance)]
    expect(not errors, f"{name} should be valid: {errors[:3]}")


def invalid(name, instance):
    expect(not validator.is_valid(instance), f"{name} should be invalid")


code, new = tool("new")
expect(code == 0, "new exits with 0")
new_document = document(new)
valid("the document of a new set", new_document)
for fixture in sorted(FIXTURES.iterdir()):
    valid(fixture.name, document(fixture.read_bytes()))
    code, shown = tool("convert", str(fixture))
    if code == 0:
        valid(f"convert {fixture.name}", document(shown))


def changed(change):
    instance = copy.deepcopy(new_document)
    change(instance)
    return instance


# A document may name its schema for editors.
valid("a document naming its schema", changed(lambda d: d.__setitem__("$schema", "settings.schema.json")))
invalid("a $schema that is not a string", changed(lambda d: d.__setitem__("$schema", 1)))
# Every member says what it means; a coded value is offered by name.
for section, members in schema["properties"].items():
    for name, member in members.get("properties", {}).items():
        expect("description" in member, f"{section}.{name} has a description")
position = schema["properties"]["Watermark"]["properties"]["HorizontalPosition"]
expect([code["const"] for code in position.get("oneOf", [])] == [0, 1, 2], "HorizontalPosition's codes")
invalid("a position outside its codes", changed(lambda d: d["Watermark"].__setitem__("HorizontalPosition", 3)))
invalid("a misspelt section name", changed(lambda d: d.__setitem__("Generl", d.pop("General"))))
invalid("a misspelt member name", changed(lambda d: d["General"].__setitem__("PaperWidht", 210)))
invalid("a misspelt member of an image object",
        changed(lambda d: d["Compression"]["Gray"].__setitem__("JpegQualty", 90)))
invalid("a misspelt Addition table", changed(lambda d: d.__setitem__("Addition", {"Ints": {}})))
invalid("a number given as a string", changed(lambda d: d["General"].__setitem__("PaperWidth", "210")))
invalid("a number for a boolean", changed(lambda d: d["General"].__setitem__("Linearize", 1)))
invalid("a section that is not an object", changed(lambda d: d.__setitem__("Security", 5)))
invalid("an Addition value of the wrong kind", changed(lambda d: d.__setitem__("Addition", {"Int": {"k": "x"}})))
invalid("a list element of the wrong kind", changed(lambda d: d.__setitem__("Addition", {"Str_Array": {"k": [1]}})))
invalid("a missing PSComment", changed(lambda d: d.pop("PSComment")))
invalid("a PSComment entry that is not a pair", changed(lambda d: d.__setitem__("PSComment", [[1, "a", "b"]])))
invalid("a PSComment pair of the wrong kinds", changed(lambda d: d.__setitem__("PSComment", [["a", 1]])))
invalid("a value out of range", changed(lambda d: d["General"].__setitem__("OpenPDF", 7)))
invalid("a FontSize between 1 and 7", changed(lambda d: d["Watermark"].__setitem__("FontSize", 5)))
invalid("a misspelt restriction", changed(lambda d: d.__setitem__("Administrator", {"NoSettingTab": True})))

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
