# One signal whose tests and simulation are noise (make_noise.py): its
# large images are larger than any page of the report.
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
DES_MOD Sled model v2
DES_GLO Frontal sled tests
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS

BEGIN LOADCASE
  NAM_LC Frontal
  DES_LC Frontal sled, 50 km/h
  WF_LC 1.0
  BEGIN DATAFILES
    noise1.tab mm-kg-ms y 0.0
    noise2.tab mm-kg-ms y 0.0
    noise_sim.tab mm-kg-ms y 0.0
  END DATAFILES
  BEGIN SIGNALS
# name           weight y_norm t_min t_max g_v g_g g_p g_1 g_2 a_0 b_0 corridor a_sigma b_sigma d_min d_max
    11CHST0000H3DSXA 1.0 extremum 10 50 x x x x x x x NOTSPEC 1 2 x x
  END SIGNALS
END LOADCASE
