#!/usr/bin/env python3
"""The native messaging schema, checked with a real validator: it is a valid draft 2020-12 schema, the
messages of docs/native-messaging.md's examples are valid (those marked "-!" are not), and the faults the
host refuses are not.

usage: validate_native_schema.py SCHEMA_FILE DOCUMENT
"""
import json
import re
import sys

import jsonschema

schema = json.load(open(sys.argv[1], encoding="utf-8"))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []

# Every example message of the document: the lines "-> {...}" and "<- {...}" of its code blocks.
examples = re.findall(r"^(->|<-|-!) (\{.*\})$", open(sys.argv[2], encoding="utf-8").read(), re.MULTILINE)
if len(examples) < 40:
    failures.append(f"only {len(examples)} example messages found in {sys.argv[2]}")
for mark, text in examples:
    if validator.is_valid(json.loads(text)) != (mark != "-!"):
        failures.append(f"example {'valid' if mark == '-!' else 'not valid'}: {mark} {text}")

refused = [
    {"id": 1, "method": "NP2FP"},
    {"id": 1, "method": "NP2FP", "params": {"nam": "x"}},
    {"id": 1, "method": "NP2FP", "params": {"name": 3}},
    {"id": [1], "method": "StartMMF"},
    {"id": None, "method": "StartMMF"},
    {"method": "StartMMF"},
    {"id": 1, "method": "Foo"},
    {"id": 1, "method": "StartMMF", "jsonrpc": "2.0"},
    {"id": 1, "method": "SetOpenPDF", "params": {"choice": 40000}},
    {"id": 1, "method": "SetOpenPDF", "params": {"choice": 0.5}},
    {"id": 1, "hr": 2, "result": {}},
    {"id": 1, "hr": 0, "result": {"path": 3}},
    {"id": 1, "error": {"code": 5, "message": "m"}},
]
for message in refused:
    if validator.is_valid(message):
        failures.append(f"valid, but the host refuses it: {json.dumps(message)}")

for failure in failures:
    print(failure)
print(f"native schema: {len(examples)} examples, {len(refused)} faults; {len(failures)} failures")
sys.exit(1 if failures else 0)
