// The one view every preview is drawn from: a three-quarter view from the
// front right and above, in the axes Blender and glTF viewers show the
// outputs in (Y up, +Z to the front), its light coming from above left.
// The directions are fixed numbers rather than computed angles, so that
// every system draws the same pixels.
#pragma once

namespace vk0 {

struct TDirection {
  double X, Y, Z;
};

inline double Dot(const TDirection& a, const TDirection& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

// Towards the camera: 45 degrees round from the front, 30 degrees above.
inline constexpr TDirection kTowardsCamera{0.61237243569579452, 0.5, 0.61237243569579452};
// The picture's right and up, at right angles to it and to each other.
inline constexpr TDirection kViewRight{0.70710678118654752, 0.0, -0.70710678118654752};
inline constexpr TDirection kViewUp{-0.35355339059327376, 0.86602540378443865, -0.35355339059327376};
// The key light, towards it: above the camera, a little to its left. Unit length.
inline constexpr TDirection kTowardsLight{0.13369683877449320, 0.90175693564143620, 0.41104693688710786};

// How far the camera stands from the model's middle, in its radii: far
// enough that the nearest part is not blown up, near enough to see depth.
inline constexpr double kCameraDistance = 3.0;

// The share of the light that reaches every face, and the key light's.
inline constexpr double kAmbientLight = 0.4;
inline constexpr double kKeyLight = 0.6;

// The empty border round the model, as a share of the picture's side.
inline constexpr double kFrameMargin = 0.04;

} // namespace vk0
