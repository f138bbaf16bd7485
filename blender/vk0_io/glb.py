# The binary glTF files the add-on trades with vk0obj and vk0pack: reading
# the parts of vk0obj's GLB the add-on uses, and writing one that vk0pack
# reads back, with the model's own data under the "vk0" extras.
import json
import struct

import numpy as np

GLB_MAGIC = 0x46546C67
JSON_CHUNK = 0x4E4F534A
BIN_CHUNK = 0x004E4942
MATERIAL_PREFIX = "material_"

_COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}
_DTYPES = {5120: np.int8, 5121: np.uint8, 5122: np.int16, 5123: np.uint16, 5125: np.uint32, 5126: np.float32}
_FLOAT, _UNSIGNED_BYTE, _UNSIGNED_SHORT, _UNSIGNED_INT = 5126, 5121, 5123, 5125


def read_glb(path):
    """The file's JSON and its binary chunk."""
    with open(path, "rb") as file:
        data = file.read()
    magic, _version, _length = struct.unpack_from("<III", data, 0)
    if magic != GLB_MAGIC:
        raise ValueError(f"{path} is not a binary glTF file")
    document, binary, offset = None, b"", 12
    while offset + 8 <= len(data):
        size, kind = struct.unpack_from("<II", data, offset)
        chunk = data[offset + 8 : offset + 8 + size]
        if kind == JSON_CHUNK:
            document = json.loads(chunk.decode("utf-8"))
        elif kind == BIN_CHUNK:
            binary = chunk
        offset += 8 + size
    return document, binary


def accessor(document, binary, index):
    """Accessor index as an array of count rows (one column for SCALAR)."""
    part = document["accessors"][index]
    view = document["bufferViews"][part["bufferView"]]
    dtype = np.dtype(_DTYPES[part["componentType"]]).newbyteorder("<")
    columns = _COMPONENTS[part["type"]]
    stride = view.get("byteStride", dtype.itemsize * columns)
    offset = view.get("byteOffset", 0) + part.get("byteOffset", 0)
    rows = np.ndarray((part["count"], columns), dtype, binary, offset, (stride, dtype.itemsize))
    rows = np.array(rows)  # a copy of its own, free of the file's bytes
    return rows[:, 0] if columns == 1 else rows


class GlbWriter:
    """Gathers buffer views and accessors, then writes the file."""

    def __init__(self):
        self.document = {"asset": {"generator": "vk0_io", "version": "2.0"}, "scene": 0}
        self.views, self.accessors, self.binary = [], [], bytearray()

    def add(self, array, component_type, kind, stride=None, normalized=False):
        """Adds array (rows of one vertex or index each) and returns its accessor."""
        array = np.ascontiguousarray(array)
        raw = array.tobytes()
        if stride is not None:  # each row padded to stride bytes
            rows = array.shape[0]
            row_bytes = array.itemsize * array.size // rows if rows else 0
            padded = np.zeros((rows, stride), np.uint8)
            padded[:, :row_bytes] = np.frombuffer(raw, np.uint8).reshape(rows, row_bytes)
            raw = padded.tobytes()
        view = {"buffer": 0, "byteOffset": len(self.binary), "byteLength": len(raw)}
        if stride is not None:
            view["byteStride"] = stride
        self.binary += raw + b"\0" * (-len(raw) % 4)
        self.views.append(view)
        part = {"bufferView": len(self.views) - 1, "componentType": component_type,
                "count": int(array.shape[0]), "type": kind}
        if normalized:
            part["normalized"] = True
        if kind == "VEC3" and component_type == _FLOAT and array.shape[0] > 0:
            part["min"] = [float(v) for v in array.min(axis=0)]
            part["max"] = [float(v) for v in array.max(axis=0)]
        self.accessors.append(part)
        return len(self.accessors) - 1

    def write(self, path):
        """The file; without a binary chunk when nothing was added (glTF
        allows no empty arrays, nor an empty chunk)."""
        if self.binary:
            self.document["accessors"] = self.accessors
            self.document["bufferViews"] = self.views
            self.document["buffers"] = [{"byteLength": len(self.binary)}]
        text = json.dumps(self.document, ensure_ascii=False).encode("utf-8")
        text += b" " * (-len(text) % 4)
        chunks = struct.pack("<II", len(text), JSON_CHUNK) + text
        if self.binary:
            chunks += struct.pack("<II", len(self.binary), BIN_CHUNK) + bytes(self.binary)
        with open(path, "wb") as file:
            file.write(struct.pack("<III", GLB_MAGIC, 2, 12 + len(chunks)) + chunks)


def write_model_glb(path, model):
    """Writes model (the dict export.py gathers) as one mesh vk0pack reads."""
    writer = GlbWriter()
    count = len(model["positions"])
    attributes = {"POSITION": writer.add(model["positions"].astype("<f4"), _FLOAT, "VEC3"),
                  "TEXCOORD_0": writer.add(model["texcoords"].astype("<f4"), _FLOAT, "VEC2"),
                  "_AUX": writer.add(model["aux"].astype(np.uint8), _UNSIGNED_BYTE, "VEC2", 4, True)}
    if model.get("codes") is not None:
        attributes["_CODES"] = writer.add(model["codes"].astype("<u2"), _UNSIGNED_SHORT, "VEC3", 8)
    primitives = []
    for material, corners in model["runs"]:
        primitive = {"attributes": attributes,
                     "indices": writer.add(corners.astype("<u4").reshape(-1), _UNSIGNED_INT, "SCALAR")}
        if material >= 0:
            primitive["material"] = int(material)
        primitives.append(primitive)
    if not primitives and count > 0:
        primitives.append({"attributes": attributes, "mode": 0})  # the vertices, kept as points
    document = writer.document
    if primitives:
        document["scenes"] = [{"nodes": [0]}]
        document["nodes"] = [{"name": "Modell", "mesh": 0}]
        document["meshes"] = [{"name": "Modell", "primitives": primitives}]
    else:
        document["scenes"] = [{}]
    materials = []
    for name, group in model["materials"]:
        material = {"name": MATERIAL_PREFIX + name}
        if group is not None:
            material["extras"] = {"vk0": {"group": group}}
        materials.append(material)
    if materials:
        document["materials"] = materials
    document["asset"]["extras"] = {"vk0": model["carried"]}
    writer.write(path)
