"""SMTP server for the delivery tests: STARTTLS (or implicit TLS) with the test's certificate,
login required, one chosen recipient refused, every accepted message saved as N.eml with its
envelope in N.env. Writes its port to --ready once it listens; stops on SIGTERM."""
import argparse
import asyncio
import os
import signal
import ssl
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--ready", required=True)
parser.add_argument("--record", required=True)
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--reject", default="")
parser.add_argument("--implicit", action="store_true")
parser.add_argument("--delay-ms", type=int, default=0)
args = parser.parse_args()

context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(args.cert, args.key)
counter = {"messages": 0, "logins": 0}


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == args.user.encode() \
        and auth_data.password == args.password.encode()
    if ok:
        counter["logins"] += 1
        with open(os.path.join(args.record, "logins"), "w") as out:
            out.write(str(counter["logins"]))
    return AuthResult(success=ok, handled=False)


class Recorder:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address == args.reject:
            return "550 5.1.1 <%s>: mailbox unavailable" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if args.delay_ms:
            await asyncio.sleep(args.delay_ms / 1000)
        counter["messages"] += 1
        base = os.path.join(args.record, str(counter["messages"]))
        with open(base + ".eml.part", "wb") as out:
            out.write(envelope.original_content)
        with open(base + ".env", "w") as out:
            out.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        os.rename(base + ".eml.part", base + ".eml")
        return "250 2.0.0 Message accepted"


class ImplicitController(Controller):
    def _create_server(self):
        return self.loop.create_server(self._factory_invoker, host=self.hostname, port=self.port, ssl=context)


options = dict(hostname="127.0.0.1", port=args.port, authenticator=authenticate, auth_required=True,
               auth_require_tls=True)
if args.implicit:
    # The whole connection is TLS; aiosmtpd only knows of TLS begun with STARTTLS.
    options["auth_require_tls"] = False
    controller = ImplicitController(Recorder(), **options)
else:
    controller = Controller(Recorder(), tls_context=context, require_starttls=True, **options)
controller.start()
port = controller.server.sockets[0].getsockname()[1]
with open(args.ready + ".part", "w") as out:
    out.write(str(port))
os.rename(args.ready + ".part", args.ready)
stop = {"now": False}
signal.signal(signal.SIGTERM, lambda *_: stop.update(now=True))
while not stop["now"]:
    time.sleep(0.05)
controller.stop()
