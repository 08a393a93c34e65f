#!/bin/sh
# Builds firmware.hex with sdcc (Debian: apt-get install sdcc) and the example image for a
# 512 KiB part: the firmware at 0 plus a 300-byte configuration block near the top, at 0x7FE00.
set -eu
cd "$(dirname "$0")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
sdcc -mmcs51 --code-size 8192 -o "$out/" firmware.c
packihx "$out/firmware.ihx" >firmware.hex
python3 - <<'PY'
# The configuration block: a header, a serial number and a table, 300 bytes, as HEX records
# under an extended linear address record.
start = 0x7FE00
block = bytearray(b"CFG1" + (12345678).to_bytes(4, "big"))
block += bytes((i * 7 + 3) & 0xFF for i in range(300 - len(block) - 1))
block.append(sum(block) & 0xFF)
assert len(block) == 300

def record(address, kind, data):
    body = bytes([len(data), address >> 8 & 0xFF, address & 0xFF, kind]) + data
    return ":" + (body + bytes([-sum(body) & 0xFF])).hex().upper()

firmware = [line.strip() for line in open("firmware.hex") if line.strip()]
lines = [line for line in firmware if not line.startswith(":00000001")]
lines.append(record(0, 0x04, (start >> 16).to_bytes(2, "big")))
for offset in range(0, len(block), 16):
    lines.append(record((start + offset) & 0xFFFF, 0x00, bytes(block[offset:offset + 16])))
lines.append(":00000001FF")
open("firmware_with_config.hex", "w").write("\n".join(lines) + "\n")
PY
