"""Reads a received message with Python's own e-mail parser, as a mail program would: prints the
decoded subject and To, then each attachment's file name and content type, and writes each
attachment's bytes to OUT/N.bin and the text body to OUT/body.txt."""
import email
import email.policy
import os
import sys

with open(sys.argv[1], "rb") as source:
    message = email.message_from_binary_file(source, policy=email.policy.default)
out = sys.argv[2]
print("subject:" + str(message["subject"]))
print("to:" + str(message["to"]))
print("message-id:" + ("yes" if message["message-id"] else "no"))
print("date:" + ("yes" if message["date"] and message["date"].datetime else "no"))
with open(os.path.join(out, "body.txt"), "w", encoding="utf-8") as body:
    body.write(message.get_body(preferencelist=("plain",)).get_content())
for index, part in enumerate(message.iter_attachments()):
    print("attachment:%s|%s" % (part.get_filename(), part.get_content_type()))
    with open(os.path.join(out, "%d.bin" % index), "wb") as data:
        data.write(part.get_payload(decode=True))
