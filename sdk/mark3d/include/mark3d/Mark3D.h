#pragma once

// The 3-D marking library's start-up.
namespace mark3d {

// Registers the section shape (ShapeType 68) with ShapeMgr and its layer handler with
// Section3DMarkCreatorMgr. The program calls it once at start-up; further calls change nothing.
void initialize();

} // namespace mark3d
