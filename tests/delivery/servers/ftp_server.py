"""FTP server for the delivery tests (pyftpdlib): one user in a root folder, passive mode, and
optionally a cut: the server goes away in the middle of an upload, after
--cut-after bytes. With --cert and --key it is FTPS with explicit TLS (AUTH TLS), required on
both channels. Writes its port to --ready once it listens."""
import argparse
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--ready", required=True)
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cut-after", type=int, default=0)
parser.add_argument("--cert", default="")
parser.add_argument("--key", default="")
args = parser.parse_args()

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
handler = FTPHandler
dtp = DTPHandler


class PatientTLSDTP(TLS_DTPHandler):
    """libcurl begins the data channel's TLS handshake as soon as it connects, before it sends
    STOR; pyftpdlib 1.5.7 takes a data channel that has something to read before its transfer
    for one the client closed, and drops it. Here it waits for the handshake and the command."""

    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        if not self.receive and not self._initialized:
            return False
        return super().readable()


if args.cert:
    handler = TLS_FTPHandler
    handler.certfile = args.cert
    handler.keyfile = args.key
    handler.tls_control_required = True
    handler.tls_data_required = True
    dtp = PatientTLSDTP


class CuttingDTP(dtp):

    def handle_read(self):
        super().handle_read()
        if args.cut_after and self.tot_bytes_received >= args.cut_after:
            # As a server or a network that fails mid-file: every connection goes at once.
            os._exit(0)

    handle_read_event = handle_read  # the loop calls this name, bound in the base class


handler.authorizer = authorizer
handler.dtp_handler = CuttingDTP if args.cut_after else dtp
handler.passive_ports = None
handler.permit_privileged_ports = False
server = FTPServer(("127.0.0.1", args.port), handler)
port = server.socket.getsockname()[1]
with open(args.ready + ".part", "w") as out:
    out.write(str(port))
os.rename(args.ready + ".part", args.ready)
server.serve_forever()
