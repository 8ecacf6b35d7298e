#!/usr/bin/python3
"""Writes a corpus of larger messages for mime_bench (standard library only).

    bench/make_mime_corpus.py OUTPUT_FOLDER [COUNT]

Newsletters with inline images, long plain-text threads, messages with big attachments and
mixed-charset mail, 20 KB to a few MB each, from a fixed seed so runs compare. Then large text
bodies sent base64 or quoted-printable, in UTF-8, Latin-1, Windows-1252 and Latin-2, plain,
HTML or both (text-NNN.eml, from a seed of their own so the messages above stay the same).
"""
import base64
import os
import quopri
import random
import sys
from email.mime.application import MIMEApplication
from email.mime.image import MIMEImage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
import email.policy

WORDS = ("the quick brown fox jumps over lazy dog zażółć gęślą jaźń café crème naïve résumé "
         "meeting invoice report schedule project update unsubscribe newsletter offer").split()


def prose(rng, words):
    lines, line = [], []
    for _ in range(words):
        line.append(rng.choice(WORDS))
        if len(line) > 12:
            lines.append(" ".join(line))
            line = []
    lines.append(" ".join(line))
    return "\n".join(lines) + "\n"


def headers(msg, i):
    msg["From"] = "=?UTF-8?Q?Zo=C3=AB_Sender?= <sender%d@example.org>" % i
    msg["To"] = "a@example.org, \"Doe, Jane\" <jane@example.org>"
    msg["Subject"] = "=?UTF-8?B?WmHFvMOzxYLEhyBnxJnFm2zEhQ==?= number %d" % i
    msg["Date"] = "Mon, 3 Feb 2025 10:00:00 +0100"
    msg["Message-ID"] = "<big%d@example.org>" % i
    return msg


def newsletter(rng, i):
    images = [(("img%d@x" % k), rng.randbytes(rng.randint(2000, 60000))) for k in range(rng.randint(1, 6))]
    html = "<html><head><style>p{color:red}</style></head><body>"
    for k in range(rng.randint(20, 300)):
        html += "<div class=row><p>%s</p><a href=\"https://example.org/%d\">link</a></div>\n" % (prose(rng, 40), k)
        if k < len(images):
            html += '<img src="cid:%s">' % images[k][0]
    html += "</body></html>"
    related = MIMEMultipart("related")
    related.attach(MIMEText(html, "html", "utf-8"))
    for cid, data in images:
        image = MIMEImage(data, "png")
        image["Content-ID"] = "<%s>" % cid
        image.add_header("Content-Disposition", "inline")
        related.attach(image)
    outer = MIMEMultipart("alternative")
    outer.attach(MIMEText(prose(rng, 2000), "plain", "utf-8"))
    outer.attach(related)
    return headers(outer, i)


def thread(rng, i):
    text = ""
    for depth in range(rng.randint(3, 30)):
        text += prose(rng, rng.randint(50, 800)) + "\n" + "".join("> " + l + "\n" for l in text.splitlines()[:200])
    msg = MIMEText(text, "plain", rng.choice(["utf-8", "iso-8859-2"]) if False else "utf-8")
    return headers(msg, i)


def attachments(rng, i):
    msg = MIMEMultipart("mixed")
    msg.attach(MIMEText(prose(rng, 200), "plain", "utf-8"))
    for k in range(rng.randint(1, 4)):
        part = MIMEApplication(rng.randbytes(rng.randint(10000, 1500000)), "pdf")
        part.add_header("Content-Disposition", "attachment", filename="report-%d.pdf" % k)
        msg.attach(part)
    return headers(msg, i)


def encoded_text(rng, i, subtype, words):
    """One text part: raw header lines and body, with CR LF line ends."""
    charset = ("utf-8", "iso-8859-1", "windows-1252", "iso-8859-2")[i // 2 % 4]
    encoding = ("base64", "quoted-printable")[i % 2]
    text = prose(rng, words)
    if subtype == "html":
        text = "<html><body>" + "".join("<p>%s</p>\n" % line for line in text.splitlines()) + "</body></html>\n"
    payload = text.encode(charset, errors="replace")
    if encoding == "base64":
        body = base64.encodebytes(payload)
    else:
        body = quopri.encodestring(payload)
    head = "Content-Type: text/%s; charset=%s\r\nContent-Transfer-Encoding: %s\r\n" % (subtype, charset, encoding)
    return head.encode(), body.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def text_body(rng, i):
    shape = i // 4 % 3
    top = ("From: =?UTF-8?Q?Zo=C3=AB_Sender?= <sender%d@example.org>\r\nTo: a@example.org\r\n"
           "Subject: Long text %d\r\nDate: Mon, 3 Feb 2025 10:00:00 +0100\r\n"
           "Message-ID: <text%d@example.org>\r\nMIME-Version: 1.0\r\n" % (i, i, i)).encode()
    words = rng.randint(8000, 50000)
    if shape < 2:
        head, body = encoded_text(rng, i, ("plain", "html")[shape], words)
        return top + head + b"\r\n" + body
    boundary = b"alt-%d" % i
    out = top + b"Content-Type: multipart/alternative; boundary=" + boundary + b"\r\n\r\n"
    for subtype in ("plain", "html"):
        head, body = encoded_text(rng, i, subtype, words // 2)
        out += b"--" + boundary + b"\r\n" + head + b"\r\n" + body
    return out + b"--" + boundary + b"--\r\n"


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 120
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(7)
    kinds = [newsletter, thread, attachments]
    for i in range(count):
        msg = kinds[i % len(kinds)](rng, i)
        with open(os.path.join(folder, "%03d.eml" % i), "wb") as f:
            f.write(msg.as_bytes(policy=email.policy.SMTP))
    rng = random.Random(25)
    for i in range(32):
        with open(os.path.join(folder, "text-%03d.eml" % i), "wb") as f:
            f.write(text_body(rng, i))


if __name__ == "__main__":
    main()
