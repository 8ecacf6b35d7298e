"""A mail submission server for the tests, on aiosmtpd.

Listens on 127.0.0.1 on three ports chosen by the system and written to <state>/ports.json:
  starttls   plain, STARTTLS required before AUTH, AUTH PLAIN and LOGIN
  tls        TLS from the first byte, AUTH PLAIN and LOGIN
  loginonly  like starttls, but offers AUTH LOGIN only
Any login name of [a-z0-9._-] (at most 64) authenticates with the test password, so every test
can use a login of its own; each accepted message is written under <state>/mail/<login>/ as
<n>.eml (the exact bytes received, dot-stuffing undone) beside <n>.json (the envelope).
Recipients whose local part starts with "refused" are refused with 550.

Usage: /usr/bin/python3 smtp.py <state folder> <certificate> <key>
"""
import asyncio
import itertools
import json
import logging
import os
import re
import ssl
import sys
import time
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

PASSWORD = b"solvane-smtp-test"
LOGIN = re.compile(rb"^[a-z0-9._-]{1,64}$")
REFUSED = "550 5.1.1 User unknown"
counter = itertools.count()


def authenticator(server, session, envelope, mechanism, auth_data):
    if not isinstance(auth_data, LoginPassword):
        return AuthResult(success=False, handled=False)
    ok = LOGIN.match(auth_data.login) is not None and auth_data.password == PASSWORD
    if not ok:
        return AuthResult(success=False, handled=False)
    session.solvane_mechanism = mechanism
    return AuthResult(success=True, auth_data=auth_data.login.decode("ascii"))


class Recorder:
    def __init__(self, folder, kind):
        self.folder = folder
        self.kind = kind

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.split("@")[0].startswith("refused"):
            return REFUSED
        envelope.rcpt_tos.append(address)
        return "250 2.1.5 OK"

    async def handle_DATA(self, server, session, envelope):
        login = session.auth_data
        folder = os.path.join(self.folder, login)
        os.makedirs(folder, exist_ok=True)
        name = "%d-%d" % (time.time_ns(), next(counter))
        meta = {
            "port": self.kind,
            "helo": session.host_name,
            "login": login,
            "mechanism": getattr(session, "solvane_mechanism", None),
            "tls": session.ssl is not None or self.kind == "tls",
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
        }
        # The envelope goes last: a reader that sees the .json finds the .eml complete.
        for suffix, data in ((".eml", envelope.original_content),
                             (".json", json.dumps(meta).encode())):
            path = os.path.join(folder, name + suffix)
            with open(path + ".tmp", "wb") as f:
                f.write(data)
            os.replace(path + ".tmp", path)
        return "250 2.0.0 Ok: queued as " + name


async def main(state, certificate, key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(certificate, key)
    mail = os.path.join(state, "mail")
    os.makedirs(mail, exist_ok=True)
    loop = asyncio.get_running_loop()

    def factory(kind, **options):
        return lambda: SMTP(Recorder(mail, kind), hostname="mx.solvane.test",
                            authenticator=authenticator, auth_required=True, timeout=60,
                            loop=loop, **options)

    ports = {}
    servers = []
    for kind, options, transport in (
        ("starttls", dict(tls_context=context, require_starttls=True), None),
        ("tls", dict(auth_require_tls=False), context),
        ("loginonly", dict(tls_context=context, require_starttls=True,
                           auth_exclude_mechanism=["PLAIN"]), None),
    ):
        server = await loop.create_server(factory(kind, **options), "127.0.0.1", 0, ssl=transport)
        ports[kind] = server.sockets[0].getsockname()[1]
        servers.append(server)
    ports["password"] = PASSWORD.decode()
    with open(os.path.join(state, "ports.json.tmp"), "w") as f:
        json.dump(ports, f)
    os.replace(os.path.join(state, "ports.json.tmp"), os.path.join(state, "ports.json"))
    await asyncio.gather(*(s.serve_forever() for s in servers))


if __name__ == "__main__":
    warnings.simplefilter("ignore")
    logging.basicConfig(level=logging.WARNING)
    asyncio.run(main(*sys.argv[1:4]))
