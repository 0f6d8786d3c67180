#pragma once

#include <cstdint>

// The result of every call into the layer: 0 is success, any other value one of the codes below.
using SdkError = uint32_t;

constexpr SdkError kErrSuccess = 0x0;
constexpr SdkError kErrFailed = 0x1; // Operation failed, please contact the supplier
constexpr SdkError kErrUserCancel = 0x3; // User cancel
constexpr SdkError kErrSocketInitializationFailed = 0x100000; // Socket initialization failed
constexpr SdkError kErrGraphicsInit = 0x100001; // gdi+ initialization failed
constexpr SdkError kErrTimeout = 0x200001; // Operation timeout
constexpr SdkError kErrIllegalLength = 0x210000; // Illegal content length
constexpr SdkError kErrIllegalParam = 0x210001; // Illegal parameter
constexpr SdkError kErrContentNotSupported = 0x210002; // Content not supported
constexpr SdkError kErrIllegalChecksum = 0x210003; // Illegal checksum
constexpr SdkError kErrIllegalVersion = 0x210004; // Illegal version
constexpr SdkError kErrIllegalService = 0x210005; // Illegal service
constexpr SdkError kErrIllegalShape = 0x210006; // Illegal shape
constexpr SdkError kErrIllegalPath = 0x210007; // Illegal path
constexpr SdkError kErrIllegalShapeType = 0x210008; // Illegal shape type
constexpr SdkError kErrIllegalPlugin = 0x210009; // Illegal plugin
constexpr SdkError kErrOutOfRange = 0x220000; // Out of range
constexpr SdkError kErrMemoryNotEnough = 0x220001; // Memory not enough
constexpr SdkError kErrBufferTooSmall = 0x220002; // Insufficient cache size passed in
constexpr SdkError kErrWrite = 0x220003; // Write error
constexpr SdkError kErrRead = 0x220004; // Read error
constexpr SdkError kErrUUIDAlreadyExists = 0x220005; // UUID already exists
constexpr SdkError kErrUUIDNotExists = 0x220006; // UUID not exists
constexpr SdkError kErrBusy = 0x220007; // Device busy or resource occupied
constexpr SdkError kErrInsufficientPermissions = 0x220008; // Insufficient permissions
constexpr SdkError kErrNotInitialized = 0x230000; // Not initialized
constexpr SdkError kErrNotStarted = 0x230001; // Not started
constexpr SdkError kErrNotSupported = 0x230002; // Not supported
constexpr SdkError kErrNotFound = 0x230003; // Not founded
constexpr SdkError kErrNotOpened = 0x230004; // Not opened
constexpr SdkError kErrNotLoaded = 0x230005; // Not loaded
constexpr SdkError kErrNotEnabled = 0x230006; // Not enabled
constexpr SdkError kErrNotSubscribed = 0x230007; // Not subscribed
constexpr SdkError kErrAlreadyOpened = 0x240000; // Aready opened
constexpr SdkError kErrAlreadyExist = 0x240001; // Aready exist
constexpr SdkError kErrAlreadyRegistered = 0x240002; // Aready registered
constexpr SdkError kErrAlreadySubscribed = 0x240003; // Aready subscribed
constexpr SdkError kErrAlreadyAtHead = 0x240004; // Aready at head
constexpr SdkError kErrAlreadyAtTail = 0x240005; // Aready at tail
constexpr SdkError kErrAlreadyLoaded = 0x240006; // Aready loaded
constexpr SdkError kErrAlreadyEnabled = 0x240007; // Aready enabled
constexpr SdkError kErrTooLessItems = 0x250000; // Too less items
constexpr SdkError kErrTooMuchItems = 0x250001; // Too much items
constexpr SdkError kErrMismatchItems = 0x250002; // Mismatch items
constexpr SdkError kErrModeMismatch = 0x260000; // Mode mismatch
constexpr SdkError kErrTypeMismatch = 0x260001; // Type mismatch
constexpr SdkError kErrAccessFailed = 0x270000; // Access failed
constexpr SdkError kErrParser = 0x270001; // Parser failed
constexpr SdkError kErrGenerate = 0x270002; // Generate failed
constexpr SdkError kErrCallbackNotSet = 0x280000; // Callback not set
constexpr SdkError kErrReachEof = 0x280001; // Reach eof
constexpr SdkError kErrRetryLater = 0x280002; // Retry later
constexpr SdkError kErrInvalidBoard = 0x300000; // Invalid board
constexpr SdkError kErrInvalidController = 0x300001; // Invalid controller
constexpr SdkError kErrInvalidExecutor = 0x300002; // Invalid executor
constexpr SdkError kErrExecutorFailed = 0x300003; // Executor failed
constexpr SdkError kErrExecutorNotSupported = 0x300004; // Executor not supported
constexpr SdkError kErrNoValidShape = 0x300010; // No valid shape
constexpr SdkError kErrMarkCancelled = 0x300011; // Mark cancelled by user
constexpr SdkError kErrMarkAgain = 0x300012; // Can not mark again during the marking process
constexpr SdkError kErrMarkNotStarted = 0x300015; // Marking not started
constexpr SdkError kErrProcessing = 0x300016; // 正在加工中，请稍后再试！
constexpr SdkError kErrInvalidDatamarker = 0x300017; // Invalid datamarker
constexpr SdkError kErrNoSpecialInformation = 0x300018; // No special information
constexpr SdkError kErrMarkerParameterMismatch = 0x300019; // Marker parameter mismatch
constexpr SdkError kErrDeviceStateAbnormal = 0x300020; // Device state abnormal
constexpr SdkError kErrAbnormalLaserStatus = 0x300021; // Abnormal laser status
constexpr SdkError kErrWaitingForData = 0x300050; // Waiting for data
constexpr SdkError kErrAllMarked = 0x300051; // All data has been marked
constexpr SdkError kErrMarkDataEmpty = 0x300052; // Marking data is empty, unable to continue mark
constexpr SdkError kErrFailedFetchData = 0x300053; // Failed to fetch data
constexpr SdkError kErrInvalidPenIdData = 0x300060; // Invalid pen id of data
constexpr SdkError kErrMismatchData = 0x300061; // Mismatch data
constexpr SdkError kErrUnknownData = 0x300062; // Unknow data
constexpr SdkError kErrFileNotExist = 0x10000001; // File is not exist
constexpr SdkError kErrFileAlreadyExist = 0x10000002; // File is aready exist
constexpr SdkError kErrNoDefaultRemove = 0x10000011; // Prohibit to remove default parameter
constexpr SdkError kErrDeviceNotFound = 0x10000020; // Device not found
constexpr SdkError kErrDeviceInvalid = 0x10000021; // Device is invalid
constexpr SdkError kErrDeviceIdMismatched = 0x10000022; // Device id is mismatched
constexpr SdkError kErrDeviceNotAssociatedData = 0x10000023; // Device not associated with data
constexpr SdkError kErrUpdateFPGAFailed = 0x10000025; // Update FPGA failed
constexpr SdkError kErrNoDocument = 0x10000030; // Can not mark without document
constexpr SdkError kErrNoShape = 0x10000031; // Can not mark without any shape
constexpr SdkError kErrPreviewModeMark = 0x10000040; // Marking is unsupported in the original image preview mode
constexpr SdkError kErrDoorOpen = 0x10000041; // The safety door is opened
constexpr SdkError kErrStopSignal = 0x10000042; // Stop marking signal triggered
constexpr SdkError kErrPauseSignal = 0x10000043; // Pause marking signal triggered
constexpr SdkError kErrLaserAlarm = 0x10000044; // Laser alarm signal triggered

// Every code that has a message, in ascending order (the program turns them into texts).
constexpr SdkError kAllSdkErrors[] = {
    kErrFailed,
    kErrUserCancel,
    kErrSocketInitializationFailed,
    kErrGraphicsInit,
    kErrTimeout,
    kErrIllegalLength,
    kErrIllegalParam,
    kErrContentNotSupported,
    kErrIllegalChecksum,
    kErrIllegalVersion,
    kErrIllegalService,
    kErrIllegalShape,
    kErrIllegalPath,
    kErrIllegalShapeType,
    kErrIllegalPlugin,
    kErrOutOfRange,
    kErrMemoryNotEnough,
    kErrBufferTooSmall,
    kErrWrite,
    kErrRead,
    kErrUUIDAlreadyExists,
    kErrUUIDNotExists,
    kErrBusy,
    kErrInsufficientPermissions,
    kErrNotInitialized,
    kErrNotStarted,
    kErrNotSupported,
    kErrNotFound,
    kErrNotOpened,
    kErrNotLoaded,
    kErrNotEnabled,
    kErrNotSubscribed,
    kErrAlreadyOpened,
    kErrAlreadyExist,
    kErrAlreadyRegistered,
    kErrAlreadySubscribed,
    kErrAlreadyAtHead,
    kErrAlreadyAtTail,
    kErrAlreadyLoaded,
    kErrAlreadyEnabled,
    kErrTooLessItems,
    kErrTooMuchItems,
    kErrMismatchItems,
    kErrModeMismatch,
    kErrTypeMismatch,
    kErrAccessFailed,
    kErrParser,
    kErrGenerate,
    kErrCallbackNotSet,
    kErrReachEof,
    kErrRetryLater,
    kErrInvalidBoard,
    kErrInvalidController,
    kErrInvalidExecutor,
    kErrExecutorFailed,
    kErrExecutorNotSupported,
    kErrNoValidShape,
    kErrMarkCancelled,
    kErrMarkAgain,
    kErrMarkNotStarted,
    kErrProcessing,
    kErrInvalidDatamarker,
    kErrNoSpecialInformation,
    kErrMarkerParameterMismatch,
    kErrDeviceStateAbnormal,
    kErrAbnormalLaserStatus,
    kErrWaitingForData,
    kErrAllMarked,
    kErrMarkDataEmpty,
    kErrFailedFetchData,
    kErrInvalidPenIdData,
    kErrMismatchData,
    kErrUnknownData,
    kErrFileNotExist,
    kErrFileAlreadyExist,
    kErrNoDefaultRemove,
    kErrDeviceNotFound,
    kErrDeviceInvalid,
    kErrDeviceIdMismatched,
    kErrDeviceNotAssociatedData,
    kErrUpdateFPGAFailed,
    kErrNoDocument,
    kErrNoShape,
    kErrPreviewModeMark,
    kErrDoorOpen,
    kErrStopSignal,
    kErrPauseSignal,
    kErrLaserAlarm,
};
