#pragma once

// The copy of the device parameters that travels with the machine: one compressed JSON document of
// both light sources' working sets and the two best focal distances of the UI store, kept in the
// parameter store of the current controller. All three run on the caller's (GUI) thread and block
// it while they talk to the controller.

class QByteArray;
struct LaserParam;

// Builds the copy from the parameter manager and the UI store and writes it, up to three tries.
// True only once the controller gave the written copy back byte for byte. False without a current
// controller, when every try failed, and for a copy longer than a controller copy may be
// (ZurParamMgr::kDeviceCopyMaxBytes): such a copy could never be read back, so it is not written.
bool SaveParamToDevice();
// Its second half: writes a copy already compressed, with the same size limit, tries and check.
bool writeParamCopy(const QByteArray& blob);
// Writes both parameter sets to their files in the configuration folder, where the next start reads
// them: the controller's copy does not carry every field, so an OK that stores device parameters
// writes these too. False, after a message box naming the file, when one could not be written.
bool saveDeviceParamFiles();

// Reads the controller's copy (up to three tries) and applies it to both parameter sets and to the
// two focal distances of the UI store, in memory only. False, with nothing changed, without a
// controller, when no copy could be read, or when it is not a compressed JSON object.
bool LoadParamFromDevice();

// Puts the factory values into both working sets (laser type and CO2 maps; for set 0 also the
// ports and the rotary, roller and clamp groups), then writes the controller copy. Always true.
bool ResetDeviceParamDefaults();
// The laser part of that: type CO2, PWM off, analog output on, no leak handling, no MO times and
// the factory CO2 power maps; the other types' settings stay.
void resetLaserDefaults(LaserParam& laser);
