#!/usr/bin/python3
"""Writes the MIME fixture corpus and what Python's own email package reads from it.

Run with Debian's /usr/bin/python3 (standard library only):
    tests/mail/make_mime_fixtures.py tests/fixtures/mime
Each message is written as NN-name.eml; expected.json holds, per file, the headers, the
decoded text and HTML, the attachments and the date as the email package parses them, walked
with the same rules the reader applies (the last alternative with HTML or text wins, enclosed
messages are read in place, parts with an attachment disposition are attachments).
"""
import base64
import email
import email.policy
import email.utils
import hashlib
import json
import os
import sys
from email.message import EmailMessage
from email.mime.application import MIMEApplication
from email.mime.base import MIMEBase
from email.mime.image import MIMEImage
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==")
DATES = [
    "Mon, 3 Feb 2025 10:00:00 +0100",
    "Tue, 14 Jan 2025 08:30:15 -0800 (PST)",
    "4 Mar 2025 23:59:59 +0000",
    "Wed, 5 Mar 2025 07:05 +0200",
    "6 Mar 2025 12:00 -0330",
    "Fri, 7 Mar 25 18:00:00 +0900",
    "Sat, 8 Mar 2025 09:00:00 GMT",
    "Sun, 9 Mar 2025 09:00:00 EST",
    "10 Mar 2025 09:00:00 UT",
    "Tue, 11  Mar  2025 09:00:00   +0530",
    "Thu, 31 Dec 1998 23:59:59 -0000",
    "Sun, 29 Feb 2004 01:02:03 +1400",
]
SUBJECTS = [
    "Plain subject",
    "=?UTF-8?B?WmHFvMOzxYLEhyBnxJnFm2zEhSBqYcW6xYQ=?=",
    "=?ISO-8859-2?Q?Pozdrowienia_z_=A3odzi?=",
    "=?iso-8859-1?q?Caf=E9?= au lait",
    "=?KOI8-R?B?8NLJ18XU?= =?KOI8-R?B?INPMz9c=?=",
    "=?Shift_JIS?B?k/qWe4zq?=",
    "=?windows-1252?Q?=93quoted=94_text?=",
    "=?UTF-8?Q?Emoji_=F0=9F=98=80?= and\r\n =?utf-8?q?more?=",
    "Re: =?utf-8?b?w6lsw6lwaGFudA==?=",
    "=?gb2312?B?1tDOxNDFz6I=?=",
    "=?big5?B?pKSk5A==?=",
    "=?utf-8?q?one?=\r\n\t=?utf-8?q?_two?=",
]
FROMS = [
    '"Doe, Jane" <jane@example.org>',
    "=?UTF-8?Q?Zo=C3=AB_=C5=81?= <zoe@example.org>",
    "plain@example.org",
    "Bob Smith <bob@example.com>",
    '"Quote \\"Q\\" Person" <q@example.net>',
    "=?ISO-8859-1?Q?Andr=E9?= <andre@example.fr>",
]


def base_headers(msg, n):
    msg["From"] = FROMS[n % len(FROMS)]
    msg["To"] = "Team: a@example.org, B <b@example.org>;"
    msg["Subject"] = SUBJECTS[n % len(SUBJECTS)]
    msg["Date"] = DATES[n % len(DATES)]
    msg["Message-ID"] = "<m%d@example.org>" % n
    msg["References"] = "<r%d@x> <r%d@y>" % (n, n + 1)
    return msg


def raw_headers(n):
    return ("From: %s\r\nTo: a@example.org\r\nSubject: %s\r\nDate: %s\r\nMessage-ID: <m%d@example.org>\r\n"
            "References: <r%d@x> <r%d@y>\r\nMIME-Version: 1.0\r\n" % (
                FROMS[n % len(FROMS)], SUBJECTS[n % len(SUBJECTS)], DATES[n % len(DATES)], n, n, n + 1))


def text(body, subtype="plain", charset="utf-8", cte=None):
    part = MIMEText(body, subtype, charset)
    if cte:
        del part["Content-Transfer-Encoding"]
        payload = body.encode(charset)
        if cte == "quoted-printable":
            import quopri
            part.set_payload(quopri.encodestring(payload).decode("ascii"))
        elif cte == "base64":
            part.set_payload(base64.encodebytes(payload).decode("ascii"))
        else:
            part.set_payload(payload.decode("ascii", "surrogateescape"))
        part["Content-Transfer-Encoding"] = cte
    return part


def attachment(data, maintype, subtype, filename=None, disposition="attachment", cid=None):
    part = MIMEBase(maintype, subtype)
    part.set_payload(data)
    email.encoders.encode_base64(part)
    if disposition:
        if filename is not None:
            part.add_header("Content-Disposition", disposition, filename=filename)
        else:
            part.add_header("Content-Disposition", disposition)
    if cid:
        part["Content-ID"] = "<%s>" % cid
    return part


def multipart(subtype, parts, n):
    msg = MIMEMultipart(subtype)
    for p in parts:
        msg.attach(p)
    return base_headers(msg, n)


def built_messages():
    """Messages made with the email package's own writers."""
    out = []
    n = 0

    def add(name, msg):
        nonlocal n
        out.append((name, msg.as_bytes(policy=email.policy.SMTP)))
        n += 1

    bodies = ["Hello,\nthis is plain text.\n", "Zażółć gęślą jaźń.\nDruga linia.\n",
              "Ünïcödé ☃ and emoji 😀\n", "Line one\r\n\r\n> quoted\r\nLast line\r\n"]
    for i, body in enumerate(bodies):
        for cte in ("8bit", "quoted-printable", "base64"):
            msg = base_headers(text(body, cte=cte), n)
            add("plain-%d-%s" % (i, cte), msg)
    add("latin2-qp", base_headers(text("Pozdrowienia z Łodzi, źdźbło.\n", charset="iso-8859-2",
                                       cte="quoted-printable"), n))
    add("koi8-base64", base_headers(text("Привет, мир!\n", charset="koi8-r", cte="base64"), n))
    add("cp1250-8bit", base_headers(text("Šťastný nový rok\n", charset="windows-1250", cte="8bit"), n))
    add("html-only", base_headers(text("<html><body><p>Hi <b>there</b></p></body></html>", "html"), n))
    add("alternative", multipart("alternative", [text("Plain alt\n"), text("<p>HTML alt</p>", "html")], n))
    add("alternative-two-html", multipart("alternative", [text("<p>first</p>", "html"),
                                                          text("<p>second</p>", "html", cte="base64")], n))
    html = '<p>Logo: <img src="cid:logo@x"> and <img src="cid:logo@x10"></p>'
    related = MIMEMultipart("related")
    related.attach(text(html, "html"))
    related.attach(attachment(PNG, "image", "png", disposition="inline", cid="logo@x"))
    related.attach(attachment(PNG[:20], "image", "png", filename="ten.png", disposition="inline", cid="logo@x10"))
    add("related-cid", multipart("alternative", [text("see logo\n"), related], n))
    add("mixed-attachments", multipart("mixed", [
        text("Body text\n"),
        attachment(b"%PDF-1.4 fake", "application", "pdf", filename="report.pdf"),
        attachment(PNG, "image", "png"),
        attachment(b"BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "text", "calendar", disposition=None),
    ], n))
    add("mixed-two-texts", multipart("mixed", [text("First part\n"), text("Second part\n", cte="base64")], n))
    add("mixed-named-text", multipart("mixed", [
        text("Body\n"),
        attachment(b"notes inside", "text", "plain", filename="notes.txt"),
        attachment(b"<p>page</p>", "text", "html", filename="page.html"),
    ], n))
    add("rfc2231-names", multipart("mixed", [
        text("Files\n"),
        attachment(b"one", "application", "octet-stream", filename=("utf-8", "pl", "zażółć gęślą.txt")),
        attachment(b"two", "application", "octet-stream", filename=("iso-8859-1", "", "café résumé.bin")),
        attachment(b"three", "application", "octet-stream", filename="x" * 90 + "-long-name.dat"),
    ], n))
    inner = base_headers(EmailMessage(), 100)
    inner.set_content("Inner message text\n")
    add("rfc822-inline", multipart("mixed", [text("Outer before\n"), MIMEMessage(inner), text("Outer after\n")], n))
    attached = MIMEMessage(inner)
    attached.add_header("Content-Disposition", "attachment", filename="forwarded.eml")
    add("rfc822-attached", multipart("mixed", [text("See attached\n"), attached], n))
    nested = text("deep\n")
    for depth in range(5):
        nested = multipart("mixed", [nested], 200 + depth)
    add("nested-mixed", multipart("mixed", [text("top\n"), nested], n))
    em = base_headers(EmailMessage(), n)
    em.set_content("Text with attachment from EmailMessage\n")
    em.add_alternative("<html><body><h1>Title</h1><ul><li>one</li></ul></body></html>", subtype="html")
    em.add_attachment(b"\x00\x01\x02binary", maintype="application", subtype="octet-stream",
                      filename="bin.dat")
    add("emailmessage-mixed", em)
    return out


def raw_messages(start):
    """Messages written by hand for forms the writers do not produce."""
    m = []
    h = lambda k: raw_headers(start + k)
    m.append(("raw-no-content-type", h(0) + "\r\nJust a body without a content type.\r\n"))
    m.append(("raw-lf-only", (h(1) + "Content-Type: text/plain; charset=utf-8\r\n\r\nBare LF\nlines\n").replace("\r\n", "\n")))
    m.append(("raw-folded-subject", h(2).replace("Subject: ", "Subject: Folded\r\n\tline ") +
              "Content-Type: text/plain\r\n\r\nbody\r\n"))
    m.append(("raw-rfc2231-continuation", h(3) +
              'Content-Type: multipart/mixed; boundary="XX"\r\n\r\n--XX\r\nContent-Type: text/plain\r\n\r\nbody\r\n'
              "--XX\r\nContent-Type: application/octet-stream\r\n"
              "Content-Disposition: attachment;\r\n filename*1*=%C5%82%C3%B3d%C5%BA.txt;\r\n filename*0*=utf-8''%C5%BC%C3%B3%C5%82w-\r\n"
              "Content-Transfer-Encoding: base64\r\n\r\nZGF0YQ==\r\n--XX--\r\n"))
    m.append(("raw-encoded-word-filename", h(4) +
              'Content-Type: multipart/mixed; boundary="YY"\r\n\r\n--YY\r\nContent-Type: text/plain\r\n\r\nx\r\n'
              '--YY\r\nContent-Type: application/pdf; name="=?UTF-8?Q?Faktura_=C5=BC.pdf?="\r\n'
              "Content-Transfer-Encoding: base64\r\n\r\nJVBERg==\r\n--YY--\r\n"))
    m.append(("raw-no-closing-delimiter", h(5) +
              'Content-Type: multipart/mixed; boundary="ZZ"\r\n\r\npreamble text\r\n--ZZ\r\nContent-Type: text/plain\r\n\r\n'
              "first\r\n--ZZ\r\nContent-Type: text/plain\r\n\r\nsecond unterminated"))
    m.append(("raw-epilogue", h(6) +
              'Content-Type: multipart/alternative; boundary="E1"\r\n\r\n--E1\r\nContent-Type: text/plain\r\n\r\n'
              "alt text\r\n--E1\r\nContent-Type: text/html; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
              "<p>caf=E9 cr=E8me</p>=\r\n<p>next</p>\r\n--E1--\r\nepilogue is ignored\r\n"))
    m.append(("raw-mixed-case-headers", h(7) +
              'CONTENT-TYPE: Text/HTML; CHARSET="UTF-8"\r\ncontent-transfer-encoding: BASE64\r\n\r\n' +
              base64.encodebytes("<div>Ünïcode in base64</div>".encode()).decode().replace("\n", "\r\n")))
    m.append(("raw-inline-image-cid", h(8) +
              'Content-Type: multipart/related; boundary="R1"\r\n\r\n--R1\r\nContent-Type: text/html\r\n\r\n'
              '<img src="cid:part1.abc@host"><img src="cid:part1.abc@host.x">\r\n--R1\r\nContent-Type: image/png\r\n'
              "Content-ID: <part1.abc@host>\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
              base64.b64encode(PNG).decode() + "\r\n--R1--\r\n"))
    m.append(("raw-attachment-image-cid", h(9) +
              'Content-Type: multipart/mixed; boundary="A1"\r\n\r\n--A1\r\nContent-Type: text/html\r\n\r\n'
              '<img src="cid:pic">\r\n--A1\r\nContent-Type: image/jpeg; name="photo.jpg"\r\nContent-Disposition: attachment\r\n'
              "Content-ID: <pic>\r\nContent-Transfer-Encoding: base64\r\n\r\n/9j/4AAQ\r\n--A1--\r\n"))
    m.append(("raw-boundary-mid-line", h(10) +
              'Content-Type: multipart/mixed; boundary="M1"\r\n\r\n--M1\r\nContent-Type: text/plain\r\n\r\n'
              "text mentioning --M1 inside a line\r\n--M1--\r\n"))
    m.append(("raw-calendar", h(11) +
              'Content-Type: multipart/mixed; boundary="C1"\r\n\r\n--C1\r\nContent-Type: text/plain\r\n\r\ninvite\r\n'
              "--C1\r\nContent-Type: text/calendar; method=REQUEST\r\n\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n--C1--\r\n"))
    m.append(("raw-8bit-latin1-declared", (h(0) +
              "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n\r\n").encode() +
             "Grüße aus Köln\r\n".encode("iso-8859-1")))
    m.append(("raw-qp-soft-breaks", h(1) +
              "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
              "A long line that is wrapped =\r\nwith a soft break and an equals =3D sign, caf=C3=A9.\r\n"
              "Trailing space kept =20\r\n"))
    m.append(("raw-nested-rfc822", h(2) +
              'Content-Type: multipart/mixed; boundary="O1"\r\n\r\n--O1\r\nContent-Type: text/plain\r\n\r\nouter\r\n'
              "--O1\r\nContent-Type: message/rfc822\r\n\r\nSubject: middle\r\nContent-Type: multipart/mixed; boundary=O2\r\n\r\n"
              "--O2\r\nContent-Type: text/plain\r\n\r\nmiddle\r\n--O2\r\nContent-Type: message/rfc822\r\n\r\n"
              "Subject: inner\r\nContent-Type: text/html\r\n\r\n<p>inner</p>\r\n--O2--\r\n--O1--\r\n"))
    m.append(("raw-related-in-alternative-in-mixed", h(3) +
              'Content-Type: multipart/mixed; boundary="L1"\r\n\r\n--L1\r\n'
              'Content-Type: multipart/alternative; boundary="L2"\r\n\r\n--L2\r\nContent-Type: text/plain\r\n\r\nplain\r\n'
              '--L2\r\nContent-Type: multipart/related; boundary="L3"\r\n\r\n--L3\r\nContent-Type: text/html\r\n\r\n'
              '<p><img src="cid:a1"></p>\r\n--L3\r\nContent-Type: image/png\r\nContent-ID: <a1>\r\n'
              "Content-Disposition: inline; filename=a1.png\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
              base64.b64encode(PNG).decode() + "\r\n--L3--\r\n--L2--\r\n--L1\r\n"
              "Content-Type: application/zip; name=\"archive.zip\"\r\nContent-Disposition: attachment\r\n"
              "Content-Transfer-Encoding: base64\r\n\r\nUEsDBA==\r\n--L1--\r\n"))
    m.append(("raw-html-entities", (h(4) +
              "Content-Type: text/html; charset=windows-1252\r\n\r\n").encode() +
             "<p>Caf\xe9 &amp; cr\xe8me &#8211; &euro;5 &hellip;</p>\r\n".encode("windows-1252")))
    return [(name, body if isinstance(body, bytes) else body.encode()) for name, body in m]


def expected_values(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    html, texts, atts = [], [], []

    def walk(part, html, texts, atts):
        ctype = part.get_content_type()
        disp = part.get_content_disposition()
        if part.is_multipart() and ctype.startswith("multipart/"):
            subparts = list(part.iter_parts())
            if ctype == "multipart/alternative":
                kh, kt = [], []
                for sub in subparts:
                    h, t, a = [], [], []
                    walk(sub, h, t, a)
                    kh = h or kh
                    kt = t or kt
                    atts.extend(a)
                html.extend(kh)
                texts.extend(kt)
            else:
                for sub in subparts:
                    walk(sub, html, texts, atts)
            return
        filename = part.get_filename() or None
        if disp != "attachment":
            if ctype == "text/html":
                html.append(part.get_content())
                return
            if ctype == "text/plain" and not filename:
                texts.append(part.get_content())
                return
            if ctype == "message/rfc822":
                walk(part.get_payload(0), html, texts, atts)
                return
        # The package keeps an enclosed message only as a parsed tree, not as its bytes.
        data = None if ctype == "message/rfc822" else part.get_payload(decode=True)
        cid = part.get("Content-ID")
        cid = str(cid).strip() if cid is not None else None
        if cid and cid.startswith("<") and cid.endswith(">"):
            cid = cid[1:-1]
        atts.append({
            "filename": filename,
            "mimeType": ctype,
            "size": len(data) if data is not None else None,
            "sha256": hashlib.sha256(data).hexdigest() if data is not None else None,
            "contentID": cid,
            "isInline": disp == "inline" or (cid is not None and disp != "attachment"),
        })

    walk(msg, html, texts, atts)
    date = msg["date"]
    return {
        "subject": str(msg["subject"]) if msg["subject"] is not None else None,
        "from": [{"name": a.display_name, "email": a.addr_spec} for a in msg["from"].addresses],
        "messageID": str(msg["message-id"]).strip("<>"),
        "references": str(msg["references"]).replace("<", " ").replace(">", " ").split(),
        "date": int(date.datetime.timestamp()) if date is not None and date.datetime else None,
        "html": "<br>".join(html) if html else None,
        "text": "\n\n".join(texts) if texts else None,
        "attachments": atts,
    }


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "fixtures", "mime")
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.endswith(".eml") or old == "expected.json":
            os.remove(os.path.join(folder, old))
    messages = built_messages()
    messages += raw_messages(len(messages))
    expected = {}
    for i, (name, raw) in enumerate(messages):
        filename = "%02d-%s.eml" % (i, name)
        with open(os.path.join(folder, filename), "wb") as f:
            f.write(raw)
        expected[filename] = expected_values(raw)
    with open(os.path.join(folder, "expected.json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")
    print("%d messages written to %s" % (len(messages), folder))


if __name__ == "__main__":
    main()
