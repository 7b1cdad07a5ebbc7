#!/usr/bin/python3
"""Writes an ONNX model in the detector's scrambled resource form.

    scramble_model.py MODEL.onnx OUT.enc

Form: a 16-byte header ("MDNT", u32 version 1, u32 model length, u32 zero),
the model bytes each XORed with 0xA7 and rotated left by 3 bits, then byte i
swapped with byte n-1-i for every even i < n/2, and a 16-byte trailer (u32
CRC-32 of the model bytes, "TNDM", 8 zero bytes); integers little-endian.
The reader is detection/ModelResource.cpp; decode() here is its inverse for the tools.
"""
import struct
import sys
import zlib

KEY = 0xA7


def encode(model: bytes) -> bytes:
    body = bytearray(((b ^ KEY) << 3 | (b ^ KEY) >> 5) & 0xFF for b in model)
    n = len(body)
    for i in range(0, n // 2, 2):
        body[i], body[n - 1 - i] = body[n - 1 - i], body[i]
    head = b"MDNT" + struct.pack("<III", 1, n, 0)
    tail = struct.pack("<I", zlib.crc32(model) & 0xFFFFFFFF) + b"TNDM" + bytes(8)
    return head + bytes(body) + tail


def decode(data: bytes) -> bytes:
    """The model bytes of a resource written by encode."""
    n = struct.unpack_from("<I", data, 8)[0]
    body = bytearray(data[16:16 + n])
    for i in range(0, n // 2, 2):
        body[i], body[n - 1 - i] = body[n - 1 - i], body[i]
    return bytes(((b >> 3 | b << 5) & 0xFF) ^ KEY for b in body)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    with open(sys.argv[2], "wb") as f:
        f.write(encode(data))


if __name__ == "__main__":
    main()
