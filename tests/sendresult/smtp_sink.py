"""A loopback SMTP server for the send-result tests.

Usage: smtp_sink.py FOLDER [MODE]
MODE "accept" (the default) takes every message; "refuse-data" refuses each
message at the end of its data; "refuse-quit" takes it but refuses QUIT.
Listens on a free port of 127.0.0.1 and prints that port on the first line of
stdout. Every accepted message is written to FOLDER as N.eml (the DATA bytes as
received, dot-stuffing removed) and N.env (HELO, MAIL FROM and RCPT TO lines).
Each file is renamed into place only when complete. Runs until terminated.
"""
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, folder, mode):
        self.folder = folder
        self.mode = mode
        self.count = 0

    def _put(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path + ".part", "wb") as f:
            f.write(data)
        os.rename(path + ".part", path)

    async def handle_DATA(self, server, session, envelope):
        if self.mode == "refuse-data":
            return "554 Transaction failed"
        self.count += 1
        env = "HELO %s\nFROM %s\n" % (session.host_name, envelope.mail_from)
        env += "".join("TO %s\n" % r for r in envelope.rcpt_tos)
        self._put("%d.env" % self.count, env.encode("latin-1"))
        self._put("%d.eml" % self.count, envelope.original_content)
        return "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        return "554 Not now" if self.mode == "refuse-quit" else "221 Bye"


async def main(folder, mode):
    loop = asyncio.get_running_loop()
    sink = Sink(folder, mode)
    server = await loop.create_server(lambda: SMTP(sink, hostname="test"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "accept"))
