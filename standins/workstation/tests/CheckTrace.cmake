# Runs the workstation stand-in on a plugin and checks that its trace holds the
# expected lines in this order (other lines may come between them).
execute_process(COMMAND ${WINE_RUN} ${BUILD} ${PROG} ${PLUGIN} --blocks 2 --frames 64
                OUTPUT_VARIABLE Out ERROR_VARIABLE Err RESULT_VARIABLE Rc)
string(REPLACE "\r" "" Out "${Out}")
message("${Out}")
if(NOT Rc EQUAL 0)
  message(FATAL_ERROR "workstation exited with ${Rc}\n${Err}")
endif()
set(Expected
  "plug CreatePlugInstance tag=1"
  "host HostDispatcher tag=1 id=13 index=0 value=0 -> 0"
  "host HostDispatcher tag=1 id=46 index=0 value=0 -> 1"
  "host HostDispatcher tag=1 id=29 index=0 value=0 -> 1"
  "ws info version=1 name=\"Fixture Gain\" short=\"Gain\" flags=0x00000000 params=1"
  "plug Dispatcher id=4 index=0 value=48000 -> 0"
  "plug GetName section=0 index=0 -> \"Gain\""
  "plug ProcessParam index=0 value=32768 flags=1 -> 32768"
  "plug Eff_Render block=0 frames=64 peak=0.5000"
  "plug Eff_Render block=1 frames=64 peak=0.5000"
  "plug SaveRestoreState save=1 -> bytes=12"
  "plug ProcessParam index=0 value=65536 flags=1 -> 65536"
  "plug SaveRestoreState save=0 bytes=12"
  "plug ProcessParam index=0 value=0 flags=2 -> 32768"
  "plug Eff_Render block=0 frames=64 peak=0.5000"
  "plug DestroyObject"
  "ws library freed"
  "ws done")
set(Rest "${Out}")
foreach(Line IN LISTS Expected)
  string(FIND "${Rest}" "${Line}\n" Pos)
  if(Pos EQUAL -1)
    message(FATAL_ERROR "trace lacks, at this point: ${Line}")
  endif()
  string(LENGTH "${Line}\n" Len)
  math(EXPR Pos "${Pos} + ${Len}")
  string(SUBSTRING "${Rest}" ${Pos} -1 Rest)
endforeach()
