"""SFTP server for the delivery tests (asyncssh): a host key it makes itself (its public line for
known_hosts in --host-key-out, its SHA-256 fingerprint in --fingerprint-out), one user and
password, files kept under --root. Writes its port to --ready once it listens."""
import argparse
import asyncio
import os

import asyncssh

parser = argparse.ArgumentParser()
parser.add_argument("--ready", required=True)
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--host-key-out", required=True)
parser.add_argument("--fingerprint-out", required=True)
args = parser.parse_args()


class Server(asyncssh.SSHServer):
    def begin_auth(self, username):
        return True

    def password_auth_supported(self):
        return True

    def validate_password(self, username, password):
        return username == args.user and password == args.password


async def main():
    key = asyncssh.generate_private_key("ecdsa-sha2-nistp256")
    listener = await asyncssh.listen("127.0.0.1", 0, server_host_keys=[key], server_factory=Server,
                                     sftp_factory=lambda chan: asyncssh.SFTPServer(chan, chroot=args.root))
    port = listener.sockets[0].getsockname()[1]
    with open(args.host_key_out, "w") as out:
        out.write("[127.0.0.1]:%d %s\n" % (port, key.export_public_key("openssh").decode().split(" ")[0] + " " +
                                           key.export_public_key("openssh").decode().split(" ")[1]))
    with open(args.fingerprint_out, "w") as out:
        out.write(key.get_fingerprint("sha256").split(":", 1)[1])
    with open(args.ready + ".part", "w") as out:
        out.write(str(port))
    os.rename(args.ready + ".part", args.ready)
    await asyncio.Event().wait()

asyncio.run(main())
