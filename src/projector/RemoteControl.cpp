#include "projector/RemoteControl.h"

TFormRemoteControl* FormRemoteControl = nullptr;
