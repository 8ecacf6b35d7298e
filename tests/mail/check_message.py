"""Parses a written message with Python's email package and prints what a receiving client
would see, as JSON: decoded headers, defects, the MIME tree and the decoded parts."""
import base64
import email
import email.policy
import hashlib
import json
import sys

raw = open(sys.argv[1], "rb").read()
message = email.message_from_bytes(raw, policy=email.policy.default)
parts = []
for part in message.walk():
    entry = {
        "type": part.get_content_type(),
        "defects": [type(d).__name__ for d in part.defects],
    }
    if not part.is_multipart():
        content = part.get_content()
        if isinstance(content, bytes):
            entry["sha256"] = hashlib.sha256(content).hexdigest()
            entry["size"] = len(content)
            entry["content_id"] = part.get("Content-ID")
            entry["disposition"] = part.get_content_disposition()
            entry["filename"] = part.get_filename()
        else:
            entry["text"] = content
    parts.append(entry)
print(json.dumps({
    "headers": [[k, str(v)] for k, v in message.items()],
    "defects": [type(d).__name__ for d in message.defects],
    "parts": parts,
    "longest_line": max(len(l) for l in raw.split(b"\r\n")),
    "bare_lf": raw.replace(b"\r\n", b"").count(b"\n"),
}))
