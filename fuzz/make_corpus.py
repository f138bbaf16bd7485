#!/usr/bin/env python3
"""Writes the small hand-made seed files of the model-file fuzz target into
fuzz/corpus: a well-formed model, the empty model, and a few damaged ones."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def model(materials=(), indices=(), vertices=(), scale=(1.0, 2.0, 0.5), index_pack=None, vertex_pack=None,
          counts=None, trailer=b""):
    index_pack = zlib.compress(struct.pack("<%dH" % len(indices), *indices), 9) if index_pack is None else index_pack
    vertex_pack = zlib.compress(b"".join(struct.pack("<5H2B", *v) for v in vertices), 9) \
        if vertex_pack is None else vertex_pack
    t, n, v = counts if counts else (len(materials), len(indices), len(vertices))
    out = struct.pack("<5i3f", t, n, v, len(index_pack), len(vertex_pack), *scale)
    for name, _ in materials:
        out += bytes([len(name)]) + name.ljust(50, b"\0")
    for _, group in materials:
        out += struct.pack("<5I", *group)
    return out + index_pack + vertex_pack + trailer


QUAD = dict(materials=[(b"hull.dds", (0, 0, 1, 0, 0)), (b"deck.dds", (0, 1, 1, 0, 0))],
            indices=[0, 1, 2, 2, 1, 3],
            vertices=[(0, 0, 0, 0, 0, 0, 0), (65535, 0, 0, 65535, 0, 255, 1),
                      (0, 65535, 32768, 0, 65535, 2, 3), (65535, 65535, 65535, 65535, 65535, 128, 128)])

SEEDS = {
    "quad.vk0": model(**QUAD),
    "empty.vk0": bytes(32),
    "short_packs.vk0": model(**dict(QUAD, counts=(2, 12, 8))),
    "long_name.vk0": model(materials=[(b"x" * 50, (0, 0, 0, 0, 0))]).replace(b"\x32" + b"x", b"\xff" + b"x", 1),
    "no_adler.vk0": model(**dict(QUAD, vertex_pack=zlib.compress(b"\1" * 48)[:-4])),
    "stored_packs.vk0": model(**dict(QUAD, index_pack=zlib.compress(struct.pack("<6H", 0, 1, 2, 2, 1, 3), 0))),
    "trailer.vk0": model(**dict(QUAD, trailer=b"\x78\x9c trailing")),
    "dictionary.vk0": model(**dict(QUAD, index_pack=b"\x78\xbb\x00\x00\x00\x01")),
}

if __name__ == "__main__":
    folder = os.path.join(HERE, "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
