# Runs the check over the broken folder and expects one line for each of its faults.
execute_process(COMMAND ${TOOL} check ${FOLDER} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got ${code}\n${out}${err}")
endif()
foreach(expected
    "Page.prefab: Page: Image.colr: unknown field of Image"
    "Page.prefab: Page: Image.sprite: no asset at the address \"Textures/missing.png\""
    "Page.prefab: Page/ok: Button.targetGraphic: no object at the path \"nowhere\""
    "Scenes/Bad.scene: Canvas: Canvas.renderMode: expected one of"
    "Config.asset: type: unknown configuration type \"Nothing\""
    "Cow.prefab: Cow: SkeletonAnimation.skeletonData: the asset \"Skeletons/cow.json\" does not decode: slots[0].bone: no bone \"neck\""
    "Cow.prefab: Cow: Animation.clips: the asset \"Clips/moo.json\" does not decode"
    "Cow.prefab: Cow: SkeletonAnimation.sortingLayerName: \"Cows\" is not a drawing layer"
    "Cow.prefab: Cow: CircleHitArea2D.layer: the layer 40 is not between 0 and 31"
    "Cow.prefab: Cow/calf: SkeletonAnimation.skeletonData: \"Skeletons/calf.json\" names the picture \"Textures/calf.png\", which is not there"
    "Truncated.prefab"
    "Textures/bad.png")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report: ${expected}\n--- output:\n${out}${err}")
  endif()
endforeach()
