#!/usr/bin/python3
"""Signature-checking front of the test storage peer.

s3rver speaks the storage protocol but does not check V4 signatures. This proxy recomputes
each signed request's signature with botocore's S3 rules from the request's own date and
headers, refuses a mismatch as the service does (403 SignatureDoesNotMatch) and forwards
everything else, unchanged, to s3rver.

The canonical path is computed as the service does: the object key (the request path
decoded once) encoded once.
"""

import argparse
import hashlib
import hmac
import http.client
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import quote, unquote_to_bytes
from xml.sax.saxutils import escape

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

UNSIGNED = ("UNSIGNED-PAYLOAD", "STREAMING-AWS4-HMAC-SHA256-PAYLOAD")


def error_body(code, message, **extra):
    parts = [f"<Code>{code}</Code>", f"<Message>{escape(message)}</Message>"]
    parts += [f"<{k}>{escape(v)}</{k}>" for k, v in extra.items()]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Error>' + "".join(parts) + "</Error>").encode()


def parse_authorization(value):
    algorithm, _, rest = value.partition(" ")
    fields = {}
    for part in rest.split(","):
        key, _, val = part.strip().partition("=")
        fields[key] = val
    return algorithm, fields


class Refusal(Exception):
    def __init__(self, status, code, message, **extra):
        super().__init__(message)
        self.status, self.code, self.message, self.extra = status, code, message, extra


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "sigproxy"

    def log_message(self, fmt, *args):
        sys.stderr.write("sigproxy: " + (fmt % args) + "\n")

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip(), 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def check_signature(self, body):
        algorithm, fields = parse_authorization(self.headers["Authorization"])
        if algorithm != "AWS4-HMAC-SHA256":
            return  # other schemes are s3rver's business
        try:
            access_key, date, region, service, terminator = fields["Credential"].split("/")
            signed_names = fields["SignedHeaders"].split(";")
            provided = fields["Signature"]
        except (KeyError, ValueError):
            raise Refusal(400, "AuthorizationHeaderMalformed", "The authorization header is malformed.")
        secret = self.server.credentials.get(access_key)
        if secret is None:
            raise Refusal(403, "InvalidAccessKeyId",
                          "The AWS Access Key Id you provided does not exist in our records.")
        if service != "s3" or region != self.server.region or terminator != "aws4_request":
            raise Refusal(400, "AuthorizationHeaderMalformed",
                          f"The authorization header is malformed; expected region '{self.server.region}'.")
        timestamp = self.headers.get("X-Amz-Date", "")
        if timestamp[:8] != date:
            raise Refusal(403, "SignatureDoesNotMatch", "Credential date does not match X-Amz-Date.")
        if "host" not in signed_names:
            raise Refusal(403, "SignatureDoesNotMatch", "The host header must be signed.")
        content_sha = self.headers.get("X-Amz-Content-SHA256")
        if content_sha is None:
            raise Refusal(400, "InvalidRequest",
                          "Missing required header for this request: x-amz-content-sha256")
        if content_sha not in UNSIGNED and content_sha != hashlib.sha256(body).hexdigest():
            raise Refusal(400, "XAmzContentSHA256Mismatch",
                          "The provided 'x-amz-content-sha256' header does not match what was computed.")

        raw_path, _, query = self.path.partition("?")
        key_path = unquote_to_bytes(raw_path)
        canonical_path = quote(key_path, safe="/~")
        url = "http://" + self.headers.get("Host", "") + canonical_path + ("?" + query if query else "")
        headers = {}
        for name in signed_names:
            values = self.headers.get_all(name)
            if values is None:
                raise Refusal(403, "SignatureDoesNotMatch", f"Signed header '{name}' is missing.")
            headers[name] = ",".join(values)
        request = AWSRequest(method=self.command, url=url, headers=headers, data=body)
        request.context["timestamp"] = timestamp
        signer = S3SigV4Auth(Credentials(access_key, secret), service, region)
        canonical_request = signer.canonical_request(request)
        string_to_sign = signer.string_to_sign(request, canonical_request)
        expected = signer.signature(string_to_sign, request)
        if not hmac.compare_digest(expected, provided):
            raise Refusal(403, "SignatureDoesNotMatch",
                          "The request signature we calculated does not match the signature you provided. "
                          "Check your key and signing method.",
                          AWSAccessKeyId=access_key, StringToSign=string_to_sign,
                          CanonicalRequest=canonical_request)

    def handle_any(self):
        body = self.read_body()
        try:
            if "Authorization" in self.headers:
                self.check_signature(body)
        except Refusal as refusal:
            self.log_message("refused %s %s: %s", self.command, self.path, refusal.code)
            payload = error_body(refusal.code, refusal.message, **refusal.extra)
            self.send_response(refusal.status)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(payload)
            return
        try:
            self.forward(body)
        except OSError as error:  # s3rver gone or not up yet
            self.log_message("upstream failed for %s %s: %s", self.command, self.path, error)
            self.send_error(502, "storage peer unreachable")

    def forward(self, body):
        upstream = http.client.HTTPConnection(self.server.upstream_host, self.server.upstream_port, timeout=30)
        headers = {k: v for k, v in self.headers.items()
                   if k.lower() not in ("transfer-encoding", "content-length", "connection")}
        if body or self.command in ("PUT", "POST"):
            headers["Content-Length"] = str(len(body))
        upstream.request(self.command, self.path, body=body or None, headers=headers)
        reply = upstream.getresponse()
        payload = reply.read()
        self.send_response(reply.status, reply.reason)
        for name, value in reply.getheaders():
            if name.lower() not in ("transfer-encoding", "connection", "content-length", "date", "server"):
                self.send_header(name, value)
        length = reply.getheader("Content-Length") if self.command == "HEAD" else None
        self.send_header("Content-Length", length if length is not None else str(len(payload)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(payload)
        upstream.close()

    do_GET = do_HEAD = do_PUT = do_POST = do_DELETE = do_OPTIONS = handle_any


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--upstream", required=True, help="host:port of s3rver")
    parser.add_argument("--credentials", action="append", default=[], help="ACCESS_KEY:SECRET")
    parser.add_argument("--region", default="eu-west-1")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    host, _, port = args.upstream.rpartition(":")
    server.upstream_host, server.upstream_port = host, int(port)
    server.credentials = dict(c.split(":", 1) for c in args.credentials)
    server.region = args.region
    print(f"sigproxy listening on 127.0.0.1:{server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
