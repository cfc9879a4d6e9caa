"""Signs the benchmark's typical GET N times with botocore and prints the best per-signature
time of a few rounds, in microseconds."""

import sys
import time

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

EMPTY = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"


def main():
    url, access_key, secret, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    credentials = Credentials(access_key, secret)
    best = None
    for _ in range(3):
        start = time.perf_counter()
        for _ in range(count):
            request = AWSRequest(method="GET", url=url,
                                 headers={"X-Amz-Content-SHA256": EMPTY, "content-type": "text/plain"})
            S3SigV4Auth(credentials, "s3", "eu-west-1").add_auth(request)
        per = (time.perf_counter() - start) / count * 1e6
        best = per if best is None else min(best, per)
    if "Authorization" not in request.headers:
        sys.exit("botocore did not sign")
    print(f"{best:.3f}")


if __name__ == "__main__":
    main()
