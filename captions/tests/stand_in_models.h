#pragma once
// The tests' stand-in model files pass no check of a real model: while one of these lives,
// models already in the folder are taken as they are.
#include "tavelin/captions/speech_models.h"

namespace tavelin::test {

struct StandInModels {
    StandInModels() { captions::waive_model_checks(true); }
    ~StandInModels() { captions::waive_model_checks(false); }
    StandInModels(const StandInModels&) = delete;
    StandInModels& operator=(const StandInModels&) = delete;
};

}  // namespace tavelin::test
