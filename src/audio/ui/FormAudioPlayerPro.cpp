#include "audio/ui/FormAudioPlayerPro.h"

TFormAudioPlayerPro* FormAudioPlayerPro = nullptr;
