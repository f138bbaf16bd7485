# The axes of vk0obj's GLB and of Blender, and the one place that turns
# either into the other. The GLB is glTF: Y up, V running down from the
# image's top edge. Blender is Z up, V running up from the bottom edge. The
# model file's own axes (X mirrored, corners reversed, V negated) are the
# programs' part: the add-on only ever meets the GLB.
import numpy as np


def blender_positions(glb_positions):
    """The GLB's positions (rows of X, Y, Z) in Blender's axes: X, -Z, Y."""
    return np.stack([glb_positions[:, 0], -glb_positions[:, 2], glb_positions[:, 1]], axis=1)


def glb_positions(blender_positions):
    """Blender's positions in the GLB's axes: X, Z, -Y."""
    return np.stack([blender_positions[:, 0], blender_positions[:, 2], -blender_positions[:, 1]], axis=1)


def blender_uvs(glb_texcoords):
    """The GLB's texture coordinates as Blender's UVs: U, 1 - V, worked
    out in 64 bits and given as 32-bit floats."""
    texcoords = glb_texcoords.astype(np.float64)
    return np.stack([texcoords[:, 0], 1.0 - texcoords[:, 1]], axis=1).astype(np.float32)


def glb_texcoords(uvs):
    """Blender's UVs as the GLB holds them: U, 1 - V (with -0 as 0)."""
    return np.stack([uvs[:, 0].astype(np.float32), (1.0 - uvs[:, 1].astype(np.float64)).astype(np.float32)],
                    axis=1) + np.float32(0)
