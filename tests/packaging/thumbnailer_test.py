#!/usr/bin/env python3
"""The file manager's thumbnailer as file managers run it: the Exec line of
the .thumbnailer file split into words as a shell splits them, %s, %o and
%i in each word replaced by the size, the thumbnail's path and the model's
path, and run with the built vk0obj first on PATH. As Xfce's thumbnail
service does, the thumbnail file is made beforehand and read afterwards
through the descriptor it was made with, so a thumbnail that replaced the
file by another (rather than writing into it) reads as empty. Each run
gives a PNG of at most the size asked for, and leaves nothing else beside
the thumbnail; a model that cannot be read fails the command.

Usage: thumbnailer_test.py THUMBNAILER-FILE VK0OBJ MODEL-FILE
"""
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def exec_words(thumbnailer):
    for line in open(thumbnailer, encoding="utf-8"):
        if line.startswith("Exec="):
            return shlex.split(line[len("Exec="):].strip())
    fail("no Exec line in " + thumbnailer)


def run(words, size, output, model, path):
    filled = [w.replace("%s", str(size)).replace("%o", output).replace("%i", model) for w in words]
    return subprocess.run(filled, env=dict(os.environ, PATH=path), capture_output=True, text=True)


def main(thumbnailer, program, model):
    words = exec_words(thumbnailer)
    with tempfile.TemporaryDirectory() as scratch:
        bin_folder = os.path.join(scratch, "bin")
        os.mkdir(bin_folder)
        os.symlink(os.path.realpath(program), os.path.join(bin_folder, "vk0obj"))
        path = bin_folder + os.pathsep + os.environ["PATH"]
        models = os.path.join(scratch, "models")
        os.mkdir(models)
        shutil.copy(model, os.path.join(models, "a ship's.vk0"))
        thumbs = os.path.join(scratch, "thumbs")
        os.mkdir(thumbs)

        for size, name in [(128, "thumb.png"), (256, "tumbler-XXXXXX.png"), (16, "gnome-thumbnail")]:
            output = os.path.join(thumbs, name)
            held = os.open(output, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
            result = run(words, size, output, os.path.join(models, "a ship's.vk0"), path)
            if result.returncode != 0:
                fail("size %d: the command failed: %s" % (size, result.stderr))
            os.lseek(held, 0, os.SEEK_SET)
            header = os.read(held, 24)
            os.close(held)
            if header[:8] != b"\x89PNG\r\n\x1a\n":
                fail("size %d: the file the thumbnailer was given holds no PNG" % size)
            width, height = struct.unpack(">II", header[16:24])
            if not (0 < width <= size and 0 < height <= size):
                fail("size %d gave a thumbnail of %d x %d" % (size, width, height))
            left = sorted(set(os.listdir(thumbs)) - {name})
            if left:
                fail("size %d left %s beside the thumbnail" % (size, left))
            os.remove(output)

        damaged = os.path.join(models, "damaged.vk0")
        open(damaged, "wb").write(b"not a model")
        output = os.path.join(thumbs, "damaged.png")
        open(output, "wb").close()
        if run(words, 128, output, damaged, path).returncode == 0:
            fail("a damaged model gave a thumbnail")
    print("thumbnailer test passed")


if __name__ == "__main__":
    main(*sys.argv[1:])
