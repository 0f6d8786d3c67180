#pragma once

// The pauses of the camera and of the windows that take its stills, in milliseconds. The defaults
// are what a real camera needs; a test shortens them so that it does not wait for a camera that is
// simulated, and measures its windows against the pauses it set. Read and set on the GUI thread.
struct VisionTiming {
    int captureTimeoutMs = 6000; // the longest wait for one still
    int lightOffPauseMs = 400; // after the preview light went off for a dark still
    int lightSwitchPauseMs = 300; // after each light switch between a dark and a lit still
    int exposureSettleMs = 2000; // for the camera to settle after switching to automatic exposure
    int cameraStartMs = 2000; // a window opens the camera and switches its exposure this long after
    int checkPauseMs = 300; // before a check's or a camera locate's still when the exposure needed no settling
    int firstStillMs = 1000; // the template window's first still, after the exposure settled
    int buttonPauseMs = 1000; // the template window's buttons stay off this long after a step
    int heightSettleMs = 1000; // the Z axis settles this long before a height's still
    int countdownTickMs = 1000; // one second of the height calibration's retry countdown
};

VisionTiming visionTiming();
// Negative pauses count as 0; a time limit below 1 ms as 1 ms.
void setVisionTiming(const VisionTiming& timing);
