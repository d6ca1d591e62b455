# Two tests and a simulation of two signals; nothing is asked. The tests
# put another layout in place of test1.tab.
BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.01
D_MAX 0.12
K_V 2
K_G 1
K_P 1
G_V 1
G_G 1
G_P 1
G_1 1
G_2 1
INT_MIN 0.8
A_THRES 0.05
B_THRES 0.05
A_EVAL 0.1
MIN_NORM 0.1
OUTPUT_FORMAT E
T_MIN/T_MAX x x
a_0/b_0 0.05 0.5
a_sigma/b_sigma 1.0 2.0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.1
ISONAME_1-2/11-12 yes yes
B_DELTA_END 0.0
FONT_SMALL small
FONT_LARGE medium
DES_MOD Sled model
DES_GLO Sled tests
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS

BEGIN LOADCASE
  NAM_LC Frontal
  DES_LC Frontal impact
  WF_LC 1.0
  BEGIN DATAFILES
    test1.tab mm-kg-ms y 0.0
    test2.tab mm-kg-ms y 0.0
    sim.tab mm-kg-ms y 0.0
  END DATAFILES
  BEGIN SIGNALS
# name           weight y_norm t_min t_max g_v g_g g_p g_1 g_2 a_0 b_0 corridor a_sigma b_sigma d_min d_max cfc
    11HEAD0000H3ACXA 0.5 x x x x x x x x x x NOTSPEC x x x x
    11CHST0000H3ACXA 0.5 x x x x x x x x x x NOTSPEC x x x x
  END SIGNALS
END LOADCASE
