#!/usr/bin/python3
"""A map tile server on 127.0.0.1 for trying the map pane without a real tile
service: every tile request is answered with a 256 x 256 PNG that shows its
own level and numbers ("z/x/y"), in darker shades for the satellite layer.

usage: tile_server.py PORT_FILE [LOG_FILE]
  listens on a free port of 127.0.0.1, writes the port number to PORT_FILE and
  appends each request path to LOG_FILE."""
import http.server
import struct
import sys
import urllib.parse
import zlib

FONT = {  # 5 x 7 digits and the slash, one string of five bits per row
    '0': ['01110', '10001', '10011', '10101', '11001', '10001', '01110'],
    '1': ['00100', '01100', '00100', '00100', '00100', '00100', '01110'],
    '2': ['01110', '10001', '00001', '00010', '00100', '01000', '11111'],
    '3': ['11110', '00001', '00001', '01110', '00001', '00001', '11110'],
    '4': ['00010', '00110', '01010', '10010', '11111', '00010', '00010'],
    '5': ['11111', '10000', '11110', '00001', '00001', '10001', '01110'],
    '6': ['00110', '01000', '10000', '11110', '10001', '10001', '01110'],
    '7': ['11111', '00001', '00010', '00100', '01000', '01000', '01000'],
    '8': ['01110', '10001', '10001', '01110', '10001', '10001', '01110'],
    '9': ['01110', '10001', '10001', '01111', '00001', '00010', '01100'],
    '/': ['00001', '00010', '00010', '00100', '01000', '01000', '10000'],
}
SIZE = 256


def tile_png(label, shade):
    rows = [[shade] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):  # frame
        for j in (0, 1, SIZE - 2, SIZE - 1):
            rows[i][j] = rows[j][i] = (120, 120, 140)
    scale = max(1, min(3, (SIZE - 8) // (len(label) * 6)))
    x0 = (SIZE - len(label) * 6 * scale) // 2
    y0 = (SIZE - 7 * scale) // 2
    for k, ch in enumerate(label):
        for r, bits in enumerate(FONT.get(ch, FONT['/'])):
            for c, bit in enumerate(bits):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            rows[y0 + r * scale + dy][x0 + (k * 6 + c) * scale + dx] = (30, 30, 60)
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


class Handler(http.server.BaseHTTPRequestHandler):
    log_file = None

    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query)
        x, y, z = (query.get(k, ['0'])[0] for k in ('x', 'y', 'z'))
        satellite = query.get('style', [''])[0] == '6'
        shades = ((120, 150, 110), (150, 140, 110)) if satellite else ((222, 236, 214), (236, 228, 206))
        shade = shades[(int(x) + int(y)) % 2]
        body = tile_png('%s/%s/%s' % (z, x, y), shade)
        self.send_response(200)
        self.send_header('Content-Type', 'image/png')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        if self.log_file:
            with open(self.log_file, 'a') as f:
                f.write(self.path + '\n')

    def log_message(self, *args):
        pass


def main():
    Handler.log_file = sys.argv[2] if len(sys.argv) > 2 else None
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    with open(sys.argv[1], 'w') as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == '__main__':
    main()
