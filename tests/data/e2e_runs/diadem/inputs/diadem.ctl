# The tests are the channels of a real DIAdem header file; the simulation
# holds the same channels as decoded independently of the program.
BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.02
D_MAX 0.2
K_V 1
K_G 1
K_P 1
G_V 1
G_G 1
G_P 1
G_1 0.5
G_2 0.5
INT_MIN 0.8
A_THRES 0.05
B_THRES 0.05
A_EVAL 0.1
MIN_NORM 0.0
OUTPUT_FORMAT E
T_MIN/T_MAX x x
a_0/b_0 0.1 0.5
a_sigma/b_sigma 0 0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.1
ISONAME_1-2/11-12 y y
B_DELTA_END 0
FONT_SMALL small
FONT_LARGE medium
DES_MOD Measured channels as simulation
DES_GLO Real DIAdem measurement
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS
BEGIN LOADCASE
  NAM_LC Measurement
  DES_LC DIAdem channels, CHANNEL storage
  WF_LC 1.0
  BEGIN DATAFILES
    real/testdata.DAT mm-kg-ms n 0.0
    simulation.tab mm-kg-ms n 0.0
  END DATAFILES
  BEGIN SIGNALS
# name               weight y_norm  t_min t_max g_v g_g g_p g_1 g_2 a_0 b_0 corridor a_sigma b_sigma d_min d_max
    INT16_CHANNEL_1       0.1 extremum -1000 1000 x x x x x 0 0 NOTSPEC x x x x
    INT16_CHANNEL_2       0.1 extremum -1000 1000 x x x x x 0 0 NOTSPEC x x x x
    IMPLICIT              0.2 extremum -1000 1000 x x x x x 0 0 NOTSPEC x x x x
    REAL32_CHANNEL        0.2 extremum -1000 1000 x x x x x 0 0 NOTSPEC x x x x
    REAL32_CHANNEL_F      0.2 extremum -1000 1000 x x x x x 0 0 NOTSPEC x x x x
    REAL64_CHANNEL        0.2 extremum -1000 1000 x x x x x 0 0 NOTSPEC x x x x
  END SIGNALS
END LOADCASE
